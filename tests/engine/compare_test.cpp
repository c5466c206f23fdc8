/*
 * Turns lists of stamped paths into work for a copy run, and checks how argument texts are quoted
 * for a command line and split again. A list is filled with Add and sealed, which sorts it, before
 * it is searched by name. CompareLists takes a source and a destination list with their base
 * folders and fills one vector with copies and another with removal candidates. It also takes
 * changed entries out of the destination list, so a second comparison needs a fresh one. The
 * copies hold views of the source names, which the tests read again after the source list has
 * changed.
 */
#include "common/compare.h"
#include "engine/command_line.h"
#include "engine/path_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <random>
#include <set>

namespace orv {
namespace {

// Entries may be given in any order, because Seal sorts them before the list is returned.
PathList List(std::initializer_list<std::pair<const char*, int32_t>> entries) {
    PathList l;
    for (auto& [p, s] : entries)
        l.Add(p, s);
    l.Seal();
    return l;
}

// A pair yields its destination only when given a base folder. Passing one fixed base here makes
// the texts comparable even when the comparison itself ran with bases in other letter case.
std::vector<std::string> Sources(const std::vector<CopyPair>& pairs, const char* base) {
    std::vector<std::string> out;
    for (const auto& p : pairs)
        out.push_back(std::string(p.source) + " > " + p.Destination(base));
    return out;
}

TEST(PathList, SortsOnceDropsDuplicatesAndFindsWithoutCase) {
    PathList l;
    l.Add("C:\\s\\b.txt", 2);
    l.Add("C:\\s\\A.txt", 1);
    l.Add("c:\\S\\a.TXT", 99); // the same path again: the first one stays
    l.Add("C:\\s\\", -1);
    l.Seal();
    // Four paths went in, but C:\s\A.txt and c:\S\a.TXT count as one. The order is then the
    // folder, A.txt and b.txt, which is why b.txt is found at index 2 below.
    ASSERT_EQ(l.size(), 3u);
    EXPECT_EQ(l[0].path, "C:\\s\\");
    EXPECT_EQ(l[1].stamp, 1);
    EXPECT_EQ(l.Find("c:\\s\\B.TXT"), 2);
    // Remove takes the index that Find reported. Afterwards the name gives -1, the same answer as
    // a name that was never added.
    l.Remove(2);
    EXPECT_EQ(l.Find("c:\\s\\b.txt"), -1);
    EXPECT_EQ(l.Find("C:\\s\\c.txt"), -1);
}

// The names of a long list fill many blocks of the list's store, a very long one has a block
// of its own between them, and the views handed out (to the copies too) stay those names
// while the list grows, is sorted, moved and changed.
TEST(PathList, KeepsEveryNameAcrossItsStore) {
    std::vector<std::string> names;
    // The file number keeps the names distinct, while the folder part runs from 0 to 96 letters,
    // so names of many lengths follow one another.
    for (int i = 0; i < 6000; ++i) {
        std::string n = "C:\\tree\\" + std::string(static_cast<size_t>(i % 97), 'a' + i % 26) +
                        "\\file" + std::to_string(i) + ".txt";
        if (i == 2500) n = "C:\\tree\\" + std::string(40000, 'q');
        if (i == 2501) n = "C:\\tree\\" + std::string(16384, 'r');
        names.push_back(std::move(n));
    }
    PathList l;
    // The stamp is the name's index in names. It survives sorting, so each entry can be traced
    // back to the text it was added with.
    for (size_t i = 0; i < names.size(); ++i)
        l.Add(names[i], static_cast<int32_t>(i));
    // The move comes before Seal, so the sorting works on views that have already changed owner.
    PathList moved = std::move(l);
    moved.Seal();
    ASSERT_EQ(moved.size(), names.size());
    size_t bytes = 0;
    for (const StampedPath& e : moved.entries()) {
        ASSERT_GE(e.stamp, 0);
        EXPECT_EQ(e.path, names[static_cast<size_t>(e.stamp)]);
        bytes += e.path.size();
    }
    // The store holds the names with little to spare (a block at most).
    EXPECT_LT(moved.HeldBytes(), bytes + moved.size() * sizeof(StampedPath) + 2 * 65536);

    std::vector<CopyPair> copies;
    std::vector<std::string> removals;
    PathList none;
    // With an empty destination each of the 6000 names is new, so the copies hold a view of every
    // name in the list.
    CompareLists(moved, none, "C:\\tree\\", "D:\\", 0, copies, removals);
    ASSERT_EQ(copies.size(), names.size());
    // Only the drive letter changes, from C to E. The list must then answer to the new names and
    // no longer to the old ones, while the copies made before keep the C: texts.
    moved.Transform([](std::string& p) { p[0] = 'E'; });
    EXPECT_GE(moved.Find("e:" + names[2500].substr(2)), 0);
    EXPECT_LT(moved.Find(names[2500]), 0);
    for (const StampedPath& e : moved.entries())
        EXPECT_EQ(e.path, "E" + names[static_cast<size_t>(e.stamp)].substr(1));
    // The copies still name the sources as they were listed.
    std::vector<std::string> sources;
    for (const CopyPair& c : copies)
        sources.emplace_back(c.source);
    // The copies come in list order and names in the order of creation, so both are sorted before
    // they are compared.
    std::sort(sources.begin(), sources.end());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(sources, names);
}

TEST(CompareLists, CopiesNewAndChangedAndCollectsRemovalsInListOrder) {
    PathList src = List({{"S:\\", -1},
                         {"S:\\new.txt", 100},
                         {"S:\\same.TXT", 200},
                         {"S:\\near.txt", 300},
                         {"S:\\far.txt", 400},
                         {"S:\\sub\\", -1}});
    PathList dst = List({{"D:\\x\\", -1},
                         {"D:\\x\\SAME.txt", 200},
                         {"D:\\x\\near.txt", 301},
                         {"D:\\x\\far.txt", 402},
                         {"D:\\x\\gone\\", -1},
                         {"D:\\x\\gone\\f.txt", 5},
                         {"D:\\x\\old.txt", 7}});
    std::vector<CopyPair> copies;
    std::vector<std::string> removals;
    // A range of 3 forgives a difference of 1: near.txt (300 against 301) stays, far.txt (400
    // against 402) is copied.
    CompareLists(src, dst, "S:\\", "D:\\x\\", 3, copies, removals);
    EXPECT_EQ(Sources(copies, "D:\\x\\"), (std::vector<std::string>{"S:\\far.txt > D:\\x\\far.txt",
                                                                    "S:\\new.txt > D:\\x\\new.txt",
                                                                    "S:\\sub\\ > D:\\x\\sub\\"}));
    // The changed far.txt left the destination list: it is not a removal candidate.
    EXPECT_EQ(removals,
              (std::vector<std::string>{"D:\\x\\gone\\", "D:\\x\\gone\\f.txt", "D:\\x\\old.txt"}));
}

// Lists of names that differ in letter case, in characters beyond ASCII and in folders, compared
// walking both lists side by side; the same lists with bases in other letter case (each name
// then looked up) and a reference built from upper-cased names agree with it.
TEST(CompareLists, WalkingBothListsAgreesWithLookingEachNameUp) {
    // Pairs such as a and A must meet as one name. The underscore lies between the upper and lower
    // case letters in ASCII, so its place in the order depends on which case names are folded to.
    const std::vector<std::string> parts = {"a", "A", "b", "ab", "Ab", "é", "É", "ｱ", "ア",
                                            "z_", "Z", "1", "a.txt", "A.TXT", "ß"};
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        std::mt19937 random(seed);
        auto name = [&] {
            std::string n;
            // One to three levels, each made of two parts, so names differ in depth as well as in
            // spelling.
            const int depth = 1 + static_cast<int>(random() % 3);
            for (int i = 0; i < depth; ++i) {
                if (i) n += "\\";
                n += parts[random() % parts.size()] + parts[random() % parts.size()];
            }
            return n;
        };
        PathList src, dst;
        src.Add("S:\\", -1);
        dst.Add("D:\\x\\", -1);
        for (int i = 0; i < 300; ++i) {
            // Stamps run from 0 to 5. Of the 36 possible pairs 16 lie within 1 of each other, so
            // names found on both sides give both unchanged and changed files. Where a name is
            // drawn twice, Seal keeps the first.
            src.Add("S:\\" + name(), static_cast<int32_t>(random() % 6));
            dst.Add("D:\\x\\" + name(), static_cast<int32_t>(random() % 6));
        }
        src.Seal();
        dst.Seal();
        auto run = [&](const std::string& sourceBase, const std::string& destinationBase) {
            // The destination is rebuilt for each run, because CompareLists removes changed
            // entries from the list it is given and the second run would otherwise start from
            // less.
            PathList d;
            for (const StampedPath& e : dst.entries())
                d.Add(e.path, e.stamp, e.attributes);
            d.Seal();
            std::vector<CopyPair> copies;
            std::vector<std::string> removals;
            CompareLists(src, d, sourceBase, destinationBase, 3, copies, removals);
            std::vector<std::string> out = Sources(copies, "D:\\x\\");
            for (const CopyPair& c : copies)
                out.push_back(c.destinationListed ? "changed" : "new");
            out.insert(out.end(), removals.begin(), removals.end());
            return out;
        };
        const std::vector<std::string> inStep = run("S:\\", "D:\\x\\");
        EXPECT_EQ(run("s:\\", "d:\\X\\"), inStep);

        std::map<std::string, int32_t> atDestination, atSource;
        for (const StampedPath& e : dst.entries())
            atDestination.emplace(UpcaseText(e.path.substr(5)), e.stamp);
        for (const StampedPath& e : src.entries())
            atSource.emplace(UpcaseText(e.path.substr(3)), e.stamp);
        std::vector<std::string> copied, kinds, removed;
        std::set<std::string> changed;
        for (const StampedPath& e : src.entries()) {
            const std::string key = UpcaseText(e.path.substr(3));
            auto it = atDestination.find(key);
            // A difference of at most 1 is what the range of 3 passed to CompareLists allows.
            if (it != atDestination.end() && std::abs(it->second - e.stamp) <= 1) continue;
            copied.push_back(std::string(e.path) + " > D:\\x\\" + std::string(e.path.substr(3)));
            kinds.push_back(it == atDestination.end() ? "new" : "changed");
            if (it != atDestination.end()) changed.insert(key);
        }
        for (const StampedPath& e : dst.entries()) {
            const std::string key = UpcaseText(e.path.substr(5));
            if (!changed.count(key) && !atSource.count(key)) removed.emplace_back(e.path);
        }
        // The parts follow the order in which run joins them: copies, their kinds, then removals.
        std::vector<std::string> reference = copied;
        reference.insert(reference.end(), kinds.begin(), kinds.end());
        reference.insert(reference.end(), removed.begin(), removed.end());
        EXPECT_EQ(inStep, reference);
        // Guards the test itself: two lists that gave hardly any copies or removals would agree
        // without proving much.
        EXPECT_GT(copied.size(), 10u);
        EXPECT_GT(removed.size(), 10u);
    }
}

// One file on each side under the same name, so the stamps and the range alone decide whether it
// is copied.
struct Tolerance {
    const char* name;
    int32_t src, dst, range;
    bool copied;
};
class CompareTolerance : public ::testing::TestWithParam<Tolerance> {};
TEST_P(CompareTolerance, PackedStampDifference) {
    const auto& c = GetParam();
    PathList src = List({{"S:\\f", c.src}});
    PathList dst = List({{"D:\\f", c.dst}});
    std::vector<CopyPair> copies;
    std::vector<std::string> removals;
    CompareLists(src, dst, "S:\\", "D:\\", c.range, copies, removals);
    EXPECT_EQ(copies.size(), c.copied ? 1u : 0u);
    // The name exists on both sides, so it is not a removal candidate, whether it was copied or
    // not.
    EXPECT_TRUE(removals.empty());
}
// The cases fit a tolerance of half the range, rounded down: 3 allows 1, 5 allows 2 and 1 allows
// 0. In signed_extremes the difference is -2147483648, which fits in int32_t while its absolute
// value does not, so the comparison must not work that out in 32 bits.
INSTANTIATE_TEST_SUITE_P(
    Table, CompareTolerance,
    ::testing::Values(
        Tolerance{"range3_diff1", 10, 11, 3, false}, Tolerance{"range3_diff2", 10, 12, 3, true},
        Tolerance{"range3_diff_minus2", 12, 10, 3, true}, Tolerance{"range0_equal", 5, 5, 0, false},
        Tolerance{"range1_diff1", 5, 6, 1, true}, Tolerance{"range5_diff2", 5, 7, 5, false},
        Tolerance{"negative_range", 5, 6, -3, true},
        // Stamps are signed: a source of -1 (vanished) against a large stamp.
        Tolerance{"signed_extremes", -1, 0x7FFFFFFF, 3, true},
        Tolerance{"both_missing", -1, -1, 0, false}),
    [](const auto& info) { return std::string(info.param.name); });

struct QuoteCase {
    const char* name;
    const char* arg;
    const char* quoted;
};
class Quoting : public ::testing::TestWithParam<QuoteCase> {};
TEST_P(Quoting, WindowsParserRules) {
    EXPECT_EQ(QuoteArgument(GetParam().arg), GetParam().quoted);
}
// Backslashes are doubled only before a quote, including the closing one. In backslash_quote one
// backslash and a quote become three backslashes and a quote. In trailing_backslash the last one
// is doubled, or it would escape the closing quote and the argument would run on into the next.
INSTANTIATE_TEST_SUITE_P(
    Table, Quoting,
    ::testing::Values(
        QuoteCase{"plain", "HKEY_CURRENT_USER\\Software", "\"HKEY_CURRENT_USER\\Software\""},
        QuoteCase{"empty", "", "\"\""}, QuoteCase{"blank", "a b", "\"a b\""},
        QuoteCase{"quote", "a\"b", "\"a\\\"b\""},
        QuoteCase{"backslash_quote", "a\\\"b", "\"a\\\\\\\"b\""},
        QuoteCase{"trailing_backslash", "C:\\dir\\", "\"C:\\dir\\\\\""},
        QuoteCase{"injection", "X\" /s \"C:\\evil.reg", "\"X\\\" /s \\\"C:\\evil.reg\""}),
    [](const auto& info) { return std::string(info.param.name); });

// What the engine is started with comes back as the launcher quoted it, whatever the texts.
TEST(CommandLine, QuotedArgumentsComeBackAsTheyWere) {
    // The first text of each case is the program name, which the splitter reads by a simpler rule
    // than the rest, so none here contains a quote.
    const std::vector<std::vector<std::string>> cases = {
        {"orvengine.exe", "0", "C:\\Projects\\a.ovp", ""},
        {"C:\\Program Files\\Orvane\\orvengine.exe", "123456", "", "", "/preview:C:\\p lan.txt"},
        {"orvengine.exe", "C:\\dir\\", "\\\\server\\share\\", "a\"b", "a\\\"b\\"},
        {"orvengine.exe", "X\" /s \"C:\\evil.reg", "tab\there", "\xe3\x83\x90\xe3\x83\x83\xe3\x82\xaf\\"},
    };
    for (const auto& args : cases) {
        std::string line;
        for (const std::string& a : args)
            line += (line.empty() ? "" : " ") + QuoteArgument(a);
        EXPECT_EQ(SplitCommandLine(line), args) << line;
    }
}

struct SplitCase {
    const char* name;
    std::string_view line;
    std::vector<std::string> args;
};
class Splitting : public ::testing::TestWithParam<SplitCase> {};
TEST_P(Splitting, WindowsParserRules) {
    EXPECT_EQ(SplitCommandLine(GetParam().line), GetParam().args);
}
// Before a quote, two backslashes give one and the quote still opens or closes; three give one and
// a literal quote. Elsewhere they stay as they are. In the program name a backslash escapes
// nothing, so "C:\x\" ends at its second quote. An argument left unclosed runs to the end of the
// line.
INSTANTIATE_TEST_SUITE_P(
    Table, Splitting,
    ::testing::Values(
        SplitCase{"bare", "prog a  b\tc", {"prog", "a", "b", "c"}},
        SplitCase{"name_keeps_backslashes", "\"C:\\x\\\" a", {"C:\\x\\", "a"}},
        SplitCase{"trailing_blanks", "prog a   ", {"prog", "a"}},
        SplitCase{"empty_quoted", "prog \"\" \"\"", {"prog", "", ""}},
        SplitCase{"quote_inside_word", "prog a\"b c\"d", {"prog", "ab cd"}},
        SplitCase{"doubled_quote", "prog \"a\"\"b\"", {"prog", "a\"b"}},
        SplitCase{"backslashes_alone", "prog a\\\\b\\", {"prog", "a\\\\b\\"}},
        SplitCase{"even_backslashes_quote", "prog \"a\\\\\" b", {"prog", "a\\", "b"}},
        SplitCase{"odd_backslashes_quote", "prog a\\\\\\\"b", {"prog", "a\\\"b"}},
        SplitCase{"unclosed", "prog \"a b", {"prog", "a b"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace orv
