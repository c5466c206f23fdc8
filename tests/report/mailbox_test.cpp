#include "report/mailbox.h"

#include "common/ini.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <set>

namespace orv {
namespace {

TEST(Mailbox, KeysAreNeverReusedWhilePresentAndTextsComeBackOnce) {
    test::TempDir dir;
    const std::string ini = dir / "Orvane.ini";
    test::WriteFile(ini, "[Lists]\r\nC:\\p.ovp=1\r\n");
    std::vector<std::pair<int, std::string>> stored;
    // Nothing is taken while this loop stores, so all 300 keys are in the file together and a
    // repeated number would replace an earlier text.
    std::set<int> keys;
    for (int i = 0; i < 300; ++i) {
        std::string text = "C:\\テスト\\file" + std::to_string(i) + ".txt";
        int n = StoreMessageString(ini, text);
        EXPECT_TRUE(keys.insert(n).second) << "key " << n << " drawn twice";
        EXPECT_GE(n, 0);
        EXPECT_LT(n, 999999);
        stored.emplace_back(n, text);
    }
    for (const auto& [n, text] : stored)
        EXPECT_EQ(TakeMessageString(ini, n), text);
    EXPECT_EQ(TakeMessageString(ini, stored[0].first), ""); // taken: gone
    IniDocument doc;
    ASSERT_EQ(LoadIniFile(ini, doc), 0);
    EXPECT_TRUE(doc.Keys("MessageString").empty());
    EXPECT_EQ(doc.GetString("Lists", "C:\\p.ovp"), "1"); // the rest of the file stays
}

TEST(Mailbox, BatchedStoresAndAReaderThatDeletesTogether) {
    test::TempDir dir;
    const std::string ini = dir / "Orvane.ini";
    MailboxReader reader(ini);
    std::vector<std::string> texts;
    for (int i = 0; i < 150; ++i)
        texts.push_back("text " + std::to_string(i));
    std::vector<int> first = StoreMessageStrings(ini, {texts.begin(), texts.begin() + 100});
    ASSERT_EQ(first.size(), 100u);
    for (int i = 0; i < 70; ++i)
        EXPECT_EQ(reader.Take(first[i]), texts[i]);
    // A second batch while taken keys may still wait for deletion: no key present in the file
    // (not taken yet, or taken and not yet deleted) is drawn again. A key already deleted may be.
    IniDocument before;
    ASSERT_EQ(LoadIniFile(ini, before), 0);
    std::set<std::string> present;
    for (const std::string& key : before.Keys("MessageString"))
        present.insert(key);
    // The 30 texts not taken yet must still be in the file. A key is the letter M followed by the
    // number.
    for (int i = 70; i < 100; ++i)
        EXPECT_TRUE(present.count("M" + std::to_string(first[i])));
    std::vector<int> second = StoreMessageStrings(ini, {texts.begin() + 100, texts.end()});
    std::set<int> drawn;
    for (int k : second) {
        EXPECT_FALSE(present.count("M" + std::to_string(k))) << "key " << k << " drawn again";
        EXPECT_TRUE(drawn.insert(k).second);
    }
    for (int i = 70; i < 100; ++i)
        EXPECT_EQ(reader.Take(first[i]), texts[i]);
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(reader.Take(second[i]), texts[100 + i]);
    // This number lies above the range of drawn numbers, so no entry can have it, and the result
    // is an empty text.
    EXPECT_EQ(reader.Take(123456789), "");
    // Flush carries out the deletions still waiting. Without it, taken keys could remain in the
    // section when the file is loaded below.
    reader.Flush();
    IniDocument doc;
    ASSERT_EQ(LoadIniFile(ini, doc), 0);
    EXPECT_TRUE(doc.Keys("MessageString").empty());
}

// Two receivers share the file: one reads the whole mailbox, the other takes a text of its own
// that the first saw, and its sender then draws that freed key for a text meant for the first.
// The first must read the new text, not the one it saw before.
TEST(Mailbox, AKeyFreedByAnotherReceiverAndDrawnAgainReadsAsItsNewText) {
    using Deleter = void (*)(const std::string& ini, int key);
    const std::pair<const char*, Deleter> deleters[] = {
        {"taken alone", [](const std::string& ini, int key) { TakeMessageString(ini, key); }},
        {"taken by a reader",
         [](const std::string& ini, int key) {
             MailboxReader other(ini);
             other.Take(key);
             other.Flush();
         }},
    };
    for (const auto& [name, remove] : deleters) {
        SCOPED_TRACE(name);
        test::TempDir dir;
        const std::string ini = dir / "Orvane.ini";
        ASSERT_EQ(UpdateIniFile(ini,
                                [](IniDocument& doc) {
                                    doc.Set("MessageString", "M5", "the other's text");
                                    doc.Set("MessageString", "M6", "first report");
                                }),
                  0);
        MailboxReader reader(ini);
        EXPECT_EQ(reader.Take(6), "first report"); // reads M5 too
        remove(ini, 5);
        ASSERT_EQ(UpdateIniFile(ini, [](IniDocument& doc) {
                      doc.Set("MessageString", "M5", "second report"); // drawn again
                  }),
                  0);
        EXPECT_EQ(reader.Take(5), "second report");
    }
}

TEST(Mailbox, ADrawnNumberInUseIsDrawnAgain) {
    std::set<int> inUse;
    int calls = 0;
    // The predicate answers whether a number is in use. Calls 1 to 4 return true and reject the
    // draw; the fifth tests 5 < 5, returns false, and that number is the result.
    int first = DrawMailboxNumber([&](int) { return ++calls < 5; }); // four draws rejected
    EXPECT_EQ(calls, 5);
    EXPECT_GE(first, 0);
}

TEST(Mailbox, AFullMailboxEndsTheDrawAndIsCleanedOfKeysNoOneWaitsFor) {
    EXPECT_EQ(DrawMailboxNumber([](int) { return true; }), -1);
    EXPECT_EQ(DrawMailboxNumber([](int k) { return k != 4711; }), 4711);

    // Every number taken, as a file left by earlier runs may have it.
    test::TempDir dir;
    const std::string ini = dir / "Orvane.ini";
    std::string text = "[Lists]\r\nC:\\p.ovp=1\r\n[MessageString]\r\n";
    for (int n = 0; n < 999999; ++n)
        text += "M" + std::to_string(n) + "=x\r\n";
    test::WriteFile(ini, text);
    EXPECT_THROW(StoreMessageStrings(ini, {"a"}), MailboxFullError);
    // The sender's own keys stay (the receiver may still take them); the others go.
    std::vector<int> keys =
        StoreMessageStrings(ini, {"a", "b"}, [](int k) { return k == 17 || k == 123; });
    ASSERT_EQ(keys.size(), 2u);
    IniDocument doc;
    ASSERT_EQ(LoadIniFile(ini, doc), 0);
    EXPECT_EQ(doc.GetString("MessageString", "M" + std::to_string(keys[0])), "a");
    EXPECT_EQ(doc.GetString("MessageString", "M" + std::to_string(keys[1])), "b");
    EXPECT_TRUE(doc.KeyExists("MessageString", "M17"));
    EXPECT_TRUE(doc.KeyExists("MessageString", "M123"));
    EXPECT_EQ(doc.Keys("MessageString").size(), 4u);
    EXPECT_EQ(doc.GetString("Lists", "C:\\p.ovp"), "1");
}

} // namespace
} // namespace orv
