/*
 * Pulls titles, anchors, links and index entries out of the help sources with regular expressions,
 * not an HTML parser, so markup counts only when written in the exact form a pattern expects, such
 * as double-quoted values. Nothing is cached: each call reads the source folder again. Values come
 * back as written in the file, except index keywords, which have their entities replaced.
 */
#include "help/help_pages.h"

#include "support/temp_dir.h"

#include <filesystem>
#include <regex>

namespace orv::test {

namespace {
std::string HelpDir() {
    return std::string(ORV_SOURCE_DIR) + "/help";
}
} // namespace

std::map<std::string, HelpPage> ReadHelpPages() {
    std::map<std::string, HelpPage> pages;
    const std::regex title("<title>([^<]*)</title>");
    const std::regex anchor("(?:id|name)=\"([^\"]*)\"");
    const std::regex link("(?:href|src)=\"([^\"]*)\"");
    // Subfolders are not entered. The directory order is unspecified; the map sorts the pages by
    // file name.
    for (const auto& e : std::filesystem::directory_iterator(HelpDir())) {
        if (e.path().extension() != ".htm") continue;
        const std::string text = ReadFile(e.path().string());
        HelpPage p;
        std::smatch m;
        if (std::regex_search(text, m, title)) p.title = m[1];
        for (auto it = std::sregex_iterator(text.begin(), text.end(), anchor);
             it != std::sregex_iterator(); ++it)
            p.anchors.insert((*it)[1]);
        for (auto it = std::sregex_iterator(text.begin(), text.end(), link);
             it != std::sregex_iterator(); ++it)
            p.links.push_back((*it)[1]);
        pages[e.path().filename().string()] = std::move(p);
    }
    return pages;
}

std::vector<std::string> ContentsEntries() {
    const std::string text = ReadFile(HelpDir() + "/Orvane.hhc");
    const std::regex local("<param name=\"Local\" value=\"([^\"]*)\">");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), local);
         it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1]);
    return out;
}

std::string Unescaped(std::string text) {
    // &amp; must come last: "&amp;lt;" then ends as "&lt;", while an earlier turn would leave
    // "&lt;" to become "<".
    for (auto [from, to] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&amp;", "&"}})
        for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += 1)
            text.replace(at, std::string_view(from).size(), to);
    return text;
}

std::vector<std::pair<std::string, std::string>> IndexEntries() {
    const std::string text = ReadFile(HelpDir() + "/Orvane.hhk");
    // A keyword's object: its name, then one or more places.
    const std::regex object("<object type=\"text/sitemap\">([^]*?)</object>");
    const std::regex param("<param name=\"(Name|Local)\" value=\"([^\"]*)\">");
    std::vector<std::pair<std::string, std::string>> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), object);
         it != std::sregex_iterator(); ++it) {
        // A named copy, because the inner iterators point into this string.
        const std::string body = (*it)[1];
        std::string name;
        for (auto p = std::sregex_iterator(body.begin(), body.end(), param);
             p != std::sregex_iterator(); ++p) {
            if ((*p)[1] == "Name") {
                // Only the first Name is the keyword; later ones are passed over. Name A, Name T,
                // Local x, Local y gives (A, x) and (A, y).
                if (name.empty()) name = Unescaped((*p)[2]);
            } else {
                out.emplace_back(name, (*p)[2]);
            }
        }
    }
    return out;
}

} // namespace orv::test
