// The help answers what the programs ask of it: every context number the programs' sources
// use (read from their layout tables, help constants and help calls) opens a page of the
// compiled file and, for a control, a section of that page; every page is reachable from the
// contents page; every index entry lands on a page and anchor that exist; every message box
// the programs can show has its page in the index under its own caption.
#include "help/chm_file.h"
#include "help/help_pages.h"
#include "help/help_topics.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <optional>
#include <map>
#include <regex>
#include <set>

namespace orv::help {
namespace {

namespace fs = std::filesystem;

std::string Source(const std::string& relative) {
    return std::string(ORV_SOURCE_DIR) + "/" + relative;
}

std::string Collapsed(std::string text) {
    text = std::regex_replace(text, std::regex(R"(//[^\n]*)"), " ");
    return std::regex_replace(text, std::regex(R"(\s+)"), " ");
}

struct Use {
    unsigned number;
    std::string where;
};

// The help numbers of one source file: the help column of its layout rows, its constants
// named for help, the numbers its help calls pass, and the topic choice of a help button.
void ScanFile(const fs::path& path, const std::map<std::string, unsigned>& constants,
              std::vector<Use>& out) {
    const std::string text = Collapsed(test::ReadFile(path.string()));
    const std::string file = path.filename().string();
    auto number = [&](const std::string& token) -> std::optional<unsigned> {
        if (std::isdigit(static_cast<unsigned char>(token[0]))) return std::stoul(token);
        auto it = constants.find(file.substr(0, file.find('.')) + ":" + token);
        if (it != constants.end()) return it->second;
        return std::nullopt;
    };
    // {Kind, &Form::member, place, caption, hint, help[, id]}
    const std::regex row(R"(\{ ?(?:K|ui::ControlKind|ControlKind)::\w+, ?&\w+::\w+, ?)"
                         R"((?:\{[^{}]*\}|\w+\([^()]*\)), ?)"
                         R"((?:"(?:[^"\\]|\\.)*"|[^,{}]*?), ?(?:"(?:[^"\\]|\\.)*"|[^,{}]*?), ?(\w+))");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), row);
         it != std::sregex_iterator(); ++it) {
        const std::optional<unsigned> n = number((*it)[1]);
        if (!n) {
            ADD_FAILURE() << file << ": a help number that is not a number: " << (*it)[0];
        } else if (*n) {
            out.push_back({*n, file + " row"});
        }
    }
    const std::regex call(R"(ShowContext\([^;]*?, ?(\d+)\) ?;)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), call);
         it != std::sregex_iterator(); ++it)
        out.push_back({static_cast<unsigned>(std::stoul((*it)[1])), file + " call"});
    const std::regex named(R"(\b(k(?!Err)\w*Help\w*) ?= ?(\d+)\b)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), named);
         it != std::sregex_iterator(); ++it)
        out.push_back({static_cast<unsigned>(std::stoul((*it)[2])), file + " " + (*it)[1].str()});
    const std::regex topic(R"(unsigned topic = ([^;]*);)");
    for (auto it = std::sregex_iterator(text.begin(), text.end(), topic);
         it != std::sregex_iterator(); ++it) {
        const std::string choice = (*it)[1];
        const std::regex digits(R"(\b\d+\b)");
        for (auto d = std::sregex_iterator(choice.begin(), choice.end(), digits);
             d != std::sregex_iterator(); ++d)
            out.push_back({static_cast<unsigned>(std::stoul((*d)[0])), file + " topic"});
    }
}

std::vector<Use> NumbersTheProgramsUse() {
    // Constants by "<file stem>:<name>", from a source and the header of the same stem.
    std::map<std::string, unsigned> constants;
    std::vector<fs::path> files;
    for (const char* dir : {"editor", "properties", "resident", "restore", "preview", "progress",
                            "uninstall"})
        for (const auto& e : fs::recursive_directory_iterator(Source(dir))) {
            const std::string ext = e.path().extension().string();
            if (ext != ".cpp" && ext != ".h") continue;
            files.push_back(e.path());
            const std::string text = Collapsed(test::ReadFile(e.path().string()));
            const std::string stem = e.path().stem().string();
            const std::regex def(R"(\b(k\w+) ?= ?(\d+)\b)");
            for (auto it = std::sregex_iterator(text.begin(), text.end(), def);
                 it != std::sregex_iterator(); ++it)
                constants[stem + ":" + (*it)[1].str()] =
                    static_cast<unsigned>(std::stoul((*it)[2]));
        }
    // A constant defined in another file (the administrator's number in its header).
    for (auto [key, value] : std::map(constants))
        for (const fs::path& f : files)
            constants.emplace(f.stem().string() + key.substr(key.find(':')), value);
    std::vector<Use> uses;
    for (const fs::path& f : files)
        ScanFile(f, constants, uses);
    return uses;
}

TEST(HelpNumbers, EveryNumberTheProgramsUseOpensAPageAndSectionOfTheCompiledFile) {
    std::vector<Use> uses = NumbersTheProgramsUse();
    // The item controls' context help, which asks for its own numbers.
    for (unsigned c = 1; c <= 9; ++c)
        uses.push_back({kItemControlTopicBase + c, "item control"});
    std::set<unsigned> numbers;
    for (const Use& u : uses)
        numbers.insert(u.number);
    // The scan found the forms' numbers (a scan that finds nothing proves nothing).
    for (unsigned expected : {1u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 32u, 74u, 105u,
                              152u, 173u, 205u, 211u, 306u, 80u, 81u})
        EXPECT_TRUE(numbers.count(expected)) << expected;
    EXPECT_GE(numbers.size(), 90u);

    const auto pages = test::ReadHelpPages();
    const std::string chm = test::ReadFile(std::string(ORV_BINARY_DIR) + "/engine/Orvane.chm");
    const std::optional<ChmDirectory> d = ReadChmDirectory(chm);
    ASSERT_TRUE(d);
    for (const Use& u : uses) {
        SCOPED_TRACE(u.where + " " + std::to_string(u.number));
        const std::string topic = HelpTopic(u.number);
        const std::string page = topic.substr(0, topic.find('#'));
        if (u.number != 1) {
            EXPECT_NE(topic, "index.htm") << "a number without a topic of its own";
        }
        EXPECT_TRUE(d->Find("/" + page)) << topic;
        ASSERT_TRUE(pages.count(page)) << topic;
        if (topic.find('#') != std::string::npos) {
            EXPECT_TRUE(pages.at(page).anchors.count(topic.substr(topic.find('#') + 1))) << topic;
        }
    }
}

TEST(HelpNumbers, ItemControlsOpenTheItemPageAndWindowsKeepTheirTopics) {
    struct Case {
        unsigned context;
        const char* topic;
    } cases[] = {
        {1, "index.htm"},
        {2, "item_properties.htm#c2"},
        {3, "tray.htm"},
        {5, "item_properties.htm"},
        {9, "wizard.htm"},
        {401, "item_properties.htm#c1"},
        {403, "item_properties.htm#c3"},
        {409, "item_properties.htm#c9"},
        {400, "index.htm"},
        {410, "index.htm"},
        {10, "project_properties.htm#c10"},
        {33, "project_properties.htm#c33"},
        {34, "project_properties.htm#c34"},
        {35, "project_properties.htm#c35"},
        {36, "project_properties.htm#c36"},
        {37, "index.htm"},
        {0xFFFFFFFFu, "index.htm"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(HelpTopic(c.context), c.topic) << c.context;
}

// Pages reachable from the contents page by links, each page once.
std::set<std::string> Reachable(const std::map<std::string, test::HelpPage>& pages) {
    std::set<std::string> seen{"index.htm"};
    std::vector<std::string> todo{"index.htm"};
    while (!todo.empty()) {
        const std::string name = todo.back();
        todo.pop_back();
        for (const std::string& link : pages.at(name).links) {
            const std::string target = link.substr(0, link.find('#'));
            if (pages.count(target) && seen.insert(target).second) todo.push_back(target);
        }
    }
    return seen;
}

TEST(HelpPages, EveryPageIsReachableFromTheContentsPageAndTheContentsFile) {
    const auto pages = test::ReadHelpPages();
    std::set<std::string> all;
    for (const auto& [name, page] : pages)
        all.insert(name);
    EXPECT_EQ(Reachable(pages), all);
    const std::vector<std::string> toc = test::ContentsEntries();
    EXPECT_EQ(std::set<std::string>(toc.begin(), toc.end()), all);
}

TEST(HelpPages, EveryPictureOfThePagesIsPackedIntoTheCompiledFile) {
    const std::string chm = test::ReadFile(std::string(ORV_BINARY_DIR) + "/engine/Orvane.chm");
    const std::optional<ChmDirectory> d = ReadChmDirectory(chm);
    ASSERT_TRUE(d);
    size_t pictures = 0;
    for (const auto& [name, page] : test::ReadHelpPages())
        for (const std::string& link : page.links)
            if (link.size() > 4 && link.substr(link.size() - 4) == ".png") {
                ++pictures;
                EXPECT_TRUE(d->Find("/" + link)) << name << ": " << link;
            }
    EXPECT_GE(pictures, 20u);
    // The index and the full-text search travel in the file as well.
    for (const char* entry : {"/Orvane.hhc", "/Orvane.hhk", "/$WWKeywordLinks/BTree",
                              "/$FIftiMain", "/#WINDOWS"})
        EXPECT_TRUE(d->Find(entry)) << entry;
}

TEST(HelpIndex, EveryEntryLandsOnAPageAndAnchorThatExist) {
    const auto pages = test::ReadHelpPages();
    const auto entries = test::IndexEntries();
    EXPECT_GE(entries.size(), 100u);
    for (const auto& [name, local] : entries) {
        SCOPED_TRACE(name + " -> " + local);
        const std::string page = local.substr(0, local.find('#'));
        ASSERT_TRUE(pages.count(page));
        if (local.find('#') != std::string::npos) {
            EXPECT_TRUE(pages.at(page).anchors.count(local.substr(local.find('#') + 1)));
        }
    }
}

// Every caption of a message box in the program's texts; the windows' own captions are not
// boxes and have their pages by window.
std::vector<std::string> MessageBoxCaptions() {
    const std::set<std::string> windows = {
        "kMainFormCaption",    "kVersionBoxCaption",  "kAdminCaption",
        "kSelectCaption",      "kSelectTimeCaption",  "kEditorCaption",
        "kDemoAddItemCaption", "kDemoAddRegCaption",  "kDemoNewProjectCaption",
        "kPropProjectCaption", "kPropItemCaption",    "kPropProgramCaption",
        "kNewProjectCaption",  "kNewItemCaption",     "kPreviewCaption",
        "kRestoreCaption"};
    const std::string text = Collapsed(test::ReadFile(Source("strings/orvane_string.h")));
    const std::regex caption(R"re((k\w+Caption) = "([^"]*)")re");
    std::vector<std::string> out;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), caption);
         it != std::sregex_iterator(); ++it)
        if (!windows.count((*it)[1])) out.push_back((*it)[2]);
    return out;
}

TEST(HelpIndex, EveryMessageBoxHasAPageUnderItsOwnCaption) {
    const auto pages = test::ReadHelpPages();
    std::multimap<std::string, std::string> index;
    for (const auto& [name, local] : test::IndexEntries())
        index.emplace(name, local);
    const std::vector<std::string> captions = MessageBoxCaptions();
    EXPECT_GE(captions.size(), 35u);
    for (const std::string& c : captions) {
        SCOPED_TRACE(c);
        auto it = index.find(c);
        ASSERT_NE(it, index.end()) << "no index entry";
        const std::string page = it->second.substr(0, it->second.find('#'));
        ASSERT_TRUE(pages.count(page));
        EXPECT_NE(pages.at(page).title.find(c), std::string::npos) << page;
    }
}

} // namespace
} // namespace orv::help
