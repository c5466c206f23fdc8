// The front-coded line set against a plain sorted set: the same lines in the same order after
// any mix of adding and removing, across many block splits and merges, and far less memory.
#include "engine/table/sorted_lines.h"

#include "common/compare.h"

#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

namespace orv {
namespace {

using Model = std::set<std::string, NoCaseLess>;

void ExpectSame(const SortedLines& lines, const Model& model) {
    ASSERT_EQ(lines.size(), model.size());
    EXPECT_TRUE(std::equal(lines.begin(), lines.end(), model.begin(), model.end()));
}

// Paths that share long prefixes and differ in letter case only now and then.
std::string RandomPath(std::mt19937& rng) {
    static const char* parts[] = {"Q:\\src\\", "q:\\SRC\\", "Q:\\src\\資料\\", "Q:\\src\\a\\b\\",
                                  "Q:\\src\\ｿﾌﾄ\\"};
    std::string p = std::string("Q:\\src\\=") + parts[rng() % 5];
    p += "file" + std::to_string(rng() % 3000);
    if (rng() % 7 == 0) p += "X";
    if (rng() % 11 == 0) p += ".TXT";
    return p;
}

TEST(SortedLines, BehavesAsASortedSetWithoutRegardToCase) {
    for (unsigned seed : {1u, 2u, 3u}) {
        SCOPED_TRACE(seed);
        std::mt19937 rng(seed);
        SortedLines lines;
        Model model;
        for (int op = 0; op < 20000; ++op) {
            const std::string p = RandomPath(rng);
            switch (rng() % 5) {
            case 0:
                ASSERT_EQ(lines.erase(p), model.erase(p) == 1) << p;
                break;
            case 1:
                ASSERT_EQ(lines.contains(p), model.count(p) == 1) << p;
                break;
            default:
                ASSERT_EQ(lines.insert(p), model.insert(p).second) << p;
            }
        }
        ExpectSame(lines, model);
        // Emptied again from the middle out, then refilled in order.
        std::vector<std::string> all(model.begin(), model.end());
        for (size_t i = all.size() / 2; i < all.size(); ++i)
            ASSERT_TRUE(lines.erase(all[i]));
        for (size_t i = 0; i < all.size() / 2; ++i)
            ASSERT_TRUE(lines.erase(all[i]));
        EXPECT_TRUE(lines.empty());
        EXPECT_EQ(lines.begin(), lines.end());
        for (const std::string& p : all)
            ASSERT_TRUE(lines.insert(p));
        ExpectSame(lines, model);
    }
}

TEST(SortedLines, TheLineHeldFirstStaysAndFilterKeepsOrder) {
    SortedLines lines;
    EXPECT_TRUE(lines.insert("a=C:\\X\\b.txt"));
    EXPECT_FALSE(lines.insert("A=c:\\x\\B.TXT"));
    EXPECT_TRUE(lines.insert("a=C:\\X\\a.txt"));
    EXPECT_TRUE(lines.insert("b=1"));
    EXPECT_EQ(*lines.begin(), "a=C:\\X\\a.txt");
    EXPECT_EQ(*++lines.begin(), "a=C:\\X\\b.txt");
    EXPECT_EQ(lines.Filter([](const std::string& l) { return l[0] != 'a'; }), 2u);
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.end()),
              std::vector<std::string>{"b=1"});
}

TEST(SortedLines, AWholeDiskOfPathsCostsAFewDozenBytesALine) {
    SortedLines lines;
    size_t text = 0;
    for (int folder = 0; folder < 4000; ++folder)
        for (int file = 0; file < 25; ++file) {
            // In the order a listing gives them, as the engine adds them.
            std::string l = "Q:\\data\\=Q:\\data\\level " + std::to_string(10 + folder / 100) +
                            "\\folder " + std::to_string(1000 + folder) + "\\document number " +
                            std::to_string(10 + file) + ".txt";
            text += l.size();
            lines.insert(l);
        }
    ASSERT_EQ(lines.size(), 100000u);
    EXPECT_LT(lines.MemoryUsed() / lines.size(), 40u);
    EXPECT_GT(text / lines.size(), 55u);
}

} // namespace
} // namespace orv
