// The help file: every link of its pages lands on a page and an anchor that exist (or on a
// picture the build packs), the contents list every page, and the compiled file carries the title the start-up check
// expects, which the check tells apart from other versions and other files.
#include "help/chm_file.h"
#include "help/help_pages.h"
#include "help/help_version.h"

#include "common/text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>

namespace orv::help {
namespace {

using test::ReadHelpPages;

TEST(HelpPages, EveryLinkLandsOnAnExistingPageAndAnchor) {
    const auto pages = ReadHelpPages();
    ASSERT_GE(pages.size(), 11u);
    std::set<std::string> images;
    {
        std::istringstream list(test::ReadFile(std::string(ORV_SOURCE_DIR) + "/help/images.txt"));
        for (std::string line; std::getline(list, line);)
            images.insert(line);
    }
    std::string broken;
    size_t checked = 0;
    for (const auto& [name, page] : pages) {
        EXPECT_FALSE(page.title.empty()) << name;
        for (const std::string& link : page.links) {
            if (link.rfind("http:", 0) == 0 || link.rfind("https:", 0) == 0) {
                broken += name + ": outside link " + link + "\n"; // the help works offline
                continue;
            }
            const size_t hash = link.find('#');
            const std::string file = hash == std::string::npos ? link : link.substr(0, hash);
            const std::string anchor = hash == std::string::npos ? "" : link.substr(hash + 1);
            const std::string target = file.empty() ? name : file;
            ++checked;
            if (target == "orvane.css") continue;
            if (target.rfind("images/", 0) == 0) {
                // A picture of the documentation's screenshots, packed by the help's build.
                const std::string shot = target.substr(7);
                if (!images.count(shot) ||
                    !std::filesystem::exists(std::string(ORV_SOURCE_DIR) + "/docs/screenshots/" +
                                             shot))
                    broken += name + ": " + link + " (no picture)\n";
                continue;
            }
            auto it = pages.find(target);
            if (it == pages.end()) {
                broken += name + ": " + link + " (no page)\n";
            } else if (!anchor.empty() && !it->second.anchors.count(anchor)) {
                broken += name + ": " + link + " (no anchor)\n";
            }
        }
    }
    EXPECT_EQ(broken, "");
    EXPECT_GT(checked, pages.size()); // each page links back at least, the contents page more
    EXPECT_TRUE(test::ReadFile(std::string(ORV_SOURCE_DIR) + "/help/orvane.css").size() > 0);
}

TEST(HelpPages, ContentsListEveryPageOnce) {
    const auto pages = ReadHelpPages();
    std::vector<std::string> toc = test::ContentsEntries();
    std::set<std::string> listed(toc.begin(), toc.end());
    EXPECT_EQ(listed.size(), toc.size()) << "a page listed twice";
    std::set<std::string> all;
    for (const auto& [name, page] : pages)
        all.insert(name);
    EXPECT_EQ(listed, all);
}

std::string BuiltHelpFile() {
    return test::ReadFile(std::string(ORV_BINARY_DIR) + "/engine/Orvane.chm");
}

TEST(HelpFile, CompiledFileHoldsEveryPageAndTheExpectedTitle) {
    const std::string chm = BuiltHelpFile();
    std::optional<ChmDirectory> d = ReadChmDirectory(chm);
    ASSERT_TRUE(d);
    for (const auto& [name, page] : ReadHelpPages())
        EXPECT_TRUE(d->Find("/" + name)) << name;
    EXPECT_TRUE(d->Find("/orvane.css"));
    EXPECT_EQ(ReadChmTitle(chm), std::string(kHelpTitle));
    EXPECT_EQ(CheckHelpFile(chm, kHelpTitle, kHelpTitlePrefix), HelpFileState::Ours);
}

// The files the help compiler and the user read: the contents, the index and every page in
// code page 932 with their charset declared so (the viewer decodes the contents and index
// with the help's code page), and the Readme beside the programs in code page 932 with CR LF;
// each decodes to its source exactly.
TEST(HelpFile, TextsAreHandedOnInCodePage932) {
    const std::string source = std::string(ORV_SOURCE_DIR);
    const std::string work = std::string(ORV_BINARY_DIR) + "/help/project/";
    std::vector<std::string> names = {"Orvane.hhc", "Orvane.hhk"};
    for (const auto& [name, page] : test::ReadHelpPages())
        names.push_back(name);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::string expected = test::ReadFile(source + "/help/" + name);
        ASSERT_NE(expected.find("charset=utf-8"), std::string::npos);
        expected.replace(expected.find("charset=utf-8"), 13, "charset=shift_jis");
        const std::string bytes = test::ReadFile(work + name);
        std::string decoded;
        ASSERT_TRUE(Cp932ToUtf8(bytes, decoded));
        EXPECT_EQ(decoded, expected);
        EXPECT_NE(bytes, expected); // Japanese text: the bytes differ from UTF-8's
    }
    std::string readme = test::ReadFile(source + "/Readme.txt");
    std::string crlf;
    for (char c : readme)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    std::string decoded;
    ASSERT_TRUE(Cp932ToUtf8(test::ReadFile(std::string(ORV_BINARY_DIR) + "/engine/Readme.txt"),
                            decoded));
    EXPECT_EQ(decoded, crlf);
    // What the first start's notice sends the user there for.
    EXPECT_NE(decoded.find("ヘルプが表示されないとき"), std::string::npos);
}

// The title with a byte changed in its version part, or in its name part.
std::string Patched(std::string chm, std::string_view from, std::string_view to) {
    const std::string cp932 = *Utf8ToCp932(from);
    const size_t at = chm.find(cp932);
    EXPECT_NE(at, std::string::npos);
    chm.replace(at, cp932.size(), *Utf8ToCp932(to));
    return chm;
}

TEST(HelpFile, StartupCheckTellsMissingForeignAndOtherVersionsApart) {
    const std::string chm = BuiltHelpFile();
    const std::string other = std::string(kHelpTitlePrefix) + "9.9";
    ASSERT_EQ(other.size(), kHelpTitle.size());
    struct Case {
        std::string name;
        std::optional<std::string> bytes;
        HelpFileState state;
        std::string found;
    } cases[] = {
        {"built", chm, HelpFileState::Ours, std::string(kHelpTitle)},
        {"missing", std::nullopt, HelpFileState::Missing, ""},
        {"empty", std::string(), HelpFileState::Foreign, ""},
        {"a program", std::string("MZ\x90\0\3\0\0\0", 8) + std::string(200, 'x'),
         HelpFileState::Foreign, ""},
        {"only the magic", std::string("ITSF") + std::string(100, '\0'), HelpFileState::Foreign,
         ""},
        {"cut short", chm.substr(0, 700), HelpFileState::Foreign, ""},
        {"other version", Patched(chm, kHelpTitle, other), HelpFileState::OtherVersion, other},
        {"other program", Patched(chm, "Orvane ヘルプ", "Orvine ヘルプ"), HelpFileState::Foreign,
         "Orvine ヘルプ 1.0"},
    };
    for (const Case& c : cases) {
        std::string found = "?";
        EXPECT_EQ(CheckHelpFile(c.bytes, kHelpTitle, kHelpTitlePrefix, &found), c.state) << c.name;
        if (c.bytes) {
            EXPECT_EQ(found, c.found) << c.name;
        }
    }
}

TEST(HelpFile, DamagedHeadersAreRefusedWithoutReadingOutOfBounds) {
    // Every single-byte corruption of the headers and the directory's first chunk: the reader
    // stays inside the bytes (the sanitizers watch) and refuses what it cannot follow.
    const std::string chm = BuiltHelpFile();
    size_t refused = 0;
    for (size_t i = 0; i < 0x200 && i < chm.size(); ++i) {
        std::string bad = chm;
        bad[i] = static_cast<char>(bad[i] ^ 0xA5);
        if (!ReadChmTitle(bad)) ++refused;
    }
    EXPECT_GT(refused, 20u);
}

} // namespace
} // namespace orv::help
