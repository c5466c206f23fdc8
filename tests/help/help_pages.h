#pragma once
// The help sources as the tests read them: pages, their titles, ids and links.
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace orv::test {

struct HelpPage {
    std::string title;
    std::set<std::string> anchors;  // id= and name= values
    std::vector<std::string> links; // href= and src= values
};

// Every *.htm of help/, by file name.
std::map<std::string, HelpPage> ReadHelpPages();
// The "Local" entries of the contents file, in order.
std::vector<std::string> ContentsEntries();
// `text` with the entities the help's files use (&amp; &lt; &gt; &quot;) replaced.
std::string Unescaped(std::string text);
// The index file's entries: each keyword (unescaped) with the page (and anchor) it opens, in
// order.
std::vector<std::pair<std::string, std::string>> IndexEntries();

} // namespace orv::test
