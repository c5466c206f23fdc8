/*
 * Checks how settings travel between a TQOrvaneProperty and a store of named values, using an
 * in-memory store in place of a real one. The tests fill the store by hand or through
 * WriteSettings, read it back with ReadSettings and compare fields, which shows where defaults,
 * range checks and narrowing apply. Two further tests cover the [Admin] section of an ini
 * document, which overrides four flags and is then removed, and the mapping of KernelPriority to a
 * class value.
 */
#include "common/ini.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <optional>

#include <map>
#include <set>
#include <stdexcept>
#include <variant>

namespace orv {
namespace {

// A store over a map that records the order of writes.
struct MapStore : SettingsStore {
    // Booleans are kept as int32_t 0 or 1, so two alternatives are enough.
    std::map<std::string, std::variant<int32_t, std::string>> values;
    std::vector<std::string> writes;
    std::set<std::string> broken; // reads of these throw, as a value of another type does

    // Returns whether the name was present, not the value itself. The broken check comes before
    // the lookup, so such a name throws even when a value is stored for it. A value held as the
    // other alternative throws too, from std::get.
    template <class T> bool Read(const std::string& name, T& out, const T& def) {
        if (broken.count(name)) throw std::runtime_error("invalid data type");
        auto it = values.find(name);
        if (it == values.end()) {
            out = def;
            return false;
        }
        out = std::get<T>(it->second);
        return true;
    }
    // Any nonzero integer reads as true, so a stored 16 gives true.
    bool ReadBoolDef(const std::string& n, bool& out, bool def) override {
        int32_t v = 0;
        bool had = Read<int32_t>(n, v, def ? 1 : 0);
        out = v != 0;
        return had;
    }
    bool ReadIntegerDef(const std::string& n, int32_t& out, int32_t def) override {
        return Read(n, out, def);
    }
    bool ReadStringDef(const std::string& n, std::string& out, const std::string& def) override {
        return Read(n, out, def);
    }
    // Going through WriteInteger records the name once and stores the int32_t that ReadBoolDef
    // asks for.
    void WriteBool(const std::string& n, bool v) override { WriteInteger(n, v ? 1 : 0); }
    void WriteInteger(const std::string& n, int32_t v) override {
        values[n] = v;
        writes.push_back(n);
    }
    void WriteString(const std::string& n, const std::string& v) override {
        values[n] = v;
        writes.push_back(n);
    }
};

// The trailing backslash matters: the expected log path is this string with the file name appended
// directly.
const std::string kDir = "C:\\Program Files\\Orvane\\";

TEST(SettingsTest, AnEmptyStoreGivesTheDefaults) {
    MapStore store;
    TQOrvaneProperty p = ReadSettings(store, kDir);
    EXPECT_EQ(p, DefaultSettings(kDir));
    EXPECT_FALSE(p.Automatic);
    EXPECT_TRUE(p.ProgressVisible);
    EXPECT_EQ(p.KernelPriority, 2);
    EXPECT_EQ(p.RealtimeDelay, 1);
    EXPECT_EQ(p.AdminHotkey, 57412);
    EXPECT_EQ(p.EngineSilenceMinutes, 30);
    EXPECT_EQ(p.LogPath, kDir + "logfile.txt");
}

TEST(SettingsTest, SavedInTheProgramsOrderAndReadBackEqual) {
    TQOrvaneProperty p = DefaultSettings(kDir);
    p.Automatic = true;
    p.ProgressPositionX = -40;
    p.ProgressPositionY = 1200;
    p.RealtimeDelay = -3;
    p.LogPath = "D:\\ログ\\run.txt";
    // The hex escape ends at y, which is no hex digit, so the password has three characters, the
    // middle one a control character.
    p.AdminPassword = "x\x01y";
    p.AdminHotkey = 0x6041;
    // Zero differs from the default of 30 and must come back as zero, not as an absent value.
    p.EngineSilenceMinutes = 0;
    MapStore store;
    WriteSettings(store, p);
    // Compares the whole sequence, so a setting that is added, dropped, moved or written twice
    // fails here.
    EXPECT_EQ(store.writes,
              (std::vector<std::string>{
                  "Automatic", "NoConfirmSaving", "ProgressVisible", "ProgressPosition",
                  "ProgressPositionX", "ProgressPositionY", "RealtimeDelay",
                  "ProgressShowInDetail", "KernelPriority", "LogCreation", "LogPath", "LogAppend",
                  "IdleDecision", "IdleValue", "AdminMode", "AdminDisabledSetting",
                  "AdminDisabledExecute", "AdminDisabledTaskTray", "AdminPassword",
                  "AdminHotkey", "LogSizeLimit", "EngineSilenceMinutes"}));
    EXPECT_EQ(ReadSettings(store, kDir), p);
}

TEST(SettingsTest, TheLogSizeLimitOutsideItsRangeGivesTheDefault) {
    struct Case {
        std::optional<int32_t> stored;
        int32_t read;
    };
    // Both ends of the range, 0 and kMaxLogSizeLimit, are kept. One step outside either end gives
    // 4096 rather than the nearest limit.
    for (const Case& c : {Case{std::nullopt, 4096}, Case{0, 0}, Case{1, 1},
                          Case{kMaxLogSizeLimit, kMaxLogSizeLimit},
                          Case{kMaxLogSizeLimit + 1, 4096}, Case{-1, 4096}}) {
        MapStore store;
        if (c.stored) store.values = {{"LogSizeLimit", *c.stored}};
        EXPECT_EQ(ReadSettings(store, kDir).LogSizeLimit, c.read) << c.stored.value_or(-99);
    }
}

TEST(SettingsTest, StoredNumbersAreCutToTheFieldsWidth) {
    MapStore store;
    // Narrowing keeps the low bits: 0x1FF becomes 0xFF, 258 (0x102) becomes 2, and -1 becomes 255
    // in an unsigned byte. In a signed byte 200 becomes 200 - 256 = -56, and 0x1E044 loses its
    // 17th bit.
    store.values = {{"ProgressPosition", 0x1FF}, {"KernelPriority", 258},
                    {"IdleValue", -1},          {"RealtimeDelay", 200},
                    {"AdminHotkey", 0x1E044},   {"ProgressPositionX", -7},
                    {"Automatic", 16}};
    TQOrvaneProperty p = ReadSettings(store, kDir);
    EXPECT_EQ(p.ProgressPosition, 0xFF);
    EXPECT_EQ(p.KernelPriority, 2);
    EXPECT_EQ(p.IdleValue, 255);
    EXPECT_EQ(p.RealtimeDelay, -56);
    EXPECT_EQ(p.AdminHotkey, 0xE044);
    EXPECT_EQ(p.ProgressPositionX, -7);
    EXPECT_TRUE(p.Automatic);
}

TEST(SettingsTest, AnEmptyLogPathAndAnUnreadableValueGiveTheirDefaults) {
    MapStore store;
    store.values = {{"LogPath", std::string()}, {"LogCreation", 1}, {"IdleDecision", 1}};
    // The stored 1 is never reached because the read throws first, so the 0 expected below can
    // only be the default.
    store.broken = {"IdleDecision"};
    TQOrvaneProperty p = ReadSettings(store, kDir);
    EXPECT_EQ(p.LogPath, kDir + "logfile.txt");
    EXPECT_TRUE(p.LogCreation); // the values after the unreadable one are still read
    EXPECT_EQ(p.IdleDecision, 0);
}

TEST(SettingsTest, TheAdminSectionReplacesTheFourFlagsOnceAndGoes) {
    TQOrvaneProperty p;
    // Each flag but AdminDisabledExecute starts opposite to its expected result, so a flag left
    // untouched would show.
    p.AdminMode = false;
    p.AdminDisabledSetting = true;
    p.AdminDisabledExecute = true;
    p.AdminDisabledTaskTray = true;
    IniDocument doc = IniDocument::Parse("[Lists]\r\nC:\\a.ovp=1\r\n[Admin]\r\nAdminMode=1\r\n"
                                         "AdminDisabledExecute=1\r\n[MessageString]\r\nM1=x\r\n");
    EXPECT_TRUE(TakeAdminSection(doc, p));
    EXPECT_TRUE(p.AdminMode);
    EXPECT_FALSE(p.AdminDisabledSetting); // absent keys are false
    EXPECT_TRUE(p.AdminDisabledExecute);
    EXPECT_FALSE(p.AdminDisabledTaskTray);
    // The section goes with its header, while its neighbours keep their text and order.
    EXPECT_EQ(doc.Serialize(), "[Lists]\r\nC:\\a.ovp=1\r\n[MessageString]\r\nM1=x\r\n");
    TQOrvaneProperty again = p;
    // With the section gone, the second call reports false and must leave the flags as they are.
    EXPECT_FALSE(TakeAdminSection(doc, again));
    EXPECT_EQ(again, p);
}

TEST(SettingsTest, KernelPriorityNamesTheClass) {
    EXPECT_EQ(KernelPriorityClass(0), 0x80u);
    EXPECT_EQ(KernelPriorityClass(1), 0x20u);
    EXPECT_EQ(KernelPriorityClass(2), 0x40u);
    // A value past the three mapped ones gives 0 instead of falling back to one of their classes.
    EXPECT_EQ(KernelPriorityClass(3), 0u);
}

} // namespace
} // namespace orv
