#include "common/win_text_win.h"
#include "platform/registry_win.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace orv::platform {
namespace {

// A key of this process's own below HKCU: the server's HKCU is shared by every test.
struct RegistryTest : ::testing::Test {
    // The leading backslash makes the path count from the root, whichever key is open. The process
    // id keeps test processes running at the same time apart.
    std::string key = "\\Software\\Tarvix\\OrvaneTest" + std::to_string(GetCurrentProcessId());
    TQRegEx reg;
    void SetUp() override { ASSERT_TRUE(reg.OpenKey(key, true)); }
    void TearDown() override {
        reg.CloseKey();
        reg.DeleteKey(key);
    }
    // Writes past the class under test. The API wants a path without the leading backslash, hence
    // substr(1), and size counts bytes, not characters.
    void Raw(const wchar_t* name, DWORD type, const void* data, DWORD size) {
        HKEY k = nullptr;
        ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Wide(key.substr(1)).c_str(), 0, KEY_WRITE, &k),
                  ERROR_SUCCESS);
        RegSetValueExW(k, name, 0, type, static_cast<const BYTE*>(data), size);
        RegCloseKey(k);
    }
};

TEST_F(RegistryTest, MissingValuesGiveTheDefaultAndSayTheyWereMissing) {
    bool b = false;
    int32_t i = 0;
    std::string s;
    // The result tells whether the value was there, and the out parameter gets the default when it
    // was not. Each variable starts with a different value, so an untouched one would show.
    EXPECT_FALSE(reg.ReadBoolDef("Automatic", b, true));
    EXPECT_TRUE(b);
    EXPECT_FALSE(reg.ReadIntegerDef("KernelPriority", i, 2));
    EXPECT_EQ(i, 2);
    EXPECT_FALSE(reg.ReadStringDef("LogPath", s, "C:\\既定\\logfile.txt"));
    EXPECT_EQ(s, "C:\\既定\\logfile.txt");
}

TEST_F(RegistryTest, WrittenValuesReadBackWithTheirTypes) {
    reg.WriteBool("Automatic", true);
    reg.WriteInteger("ProgressPositionX", -123456);
    reg.WriteInteger("AdminHotkey", 57412);
    reg.WriteString("LogPath", "C:\\ログ\\logfile.txt");
    reg.WriteString("AdminPassword", "");
    bool b = false;
    int32_t i = 0;
    std::string s = "x";
    EXPECT_TRUE(reg.ReadBoolDef("Automatic", b, false));
    EXPECT_TRUE(b);
    EXPECT_TRUE(reg.ReadIntegerDef("ProgressPositionX", i, 0));
    EXPECT_EQ(i, -123456);
    EXPECT_TRUE(reg.ReadIntegerDef("AdminHotkey", i, 0));
    EXPECT_EQ(i, 57412);
    EXPECT_TRUE(reg.ReadStringDef("LogPath", s, ""));
    EXPECT_EQ(s, "C:\\ログ\\logfile.txt");
    // An empty string that is stored counts as present: the call returns true and the default is
    // not used.
    EXPECT_TRUE(reg.ReadStringDef("AdminPassword", s, "default"));
    EXPECT_EQ(s, "");

    // Booleans are stored as REG_DWORD 0 or 1; any nonzero value reads as true.
    HKEY k = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, Wide(key.substr(1)).c_str(), 0, KEY_READ, &k),
              ERROR_SUCCESS);
    DWORD type = 0, v = 0, size = sizeof v;
    RegQueryValueExW(k, L"Automatic", nullptr, &type, reinterpret_cast<BYTE*>(&v), &size);
    RegCloseKey(k);
    EXPECT_EQ(type, DWORD(REG_DWORD));
    EXPECT_EQ(v, 1u);
    DWORD seven = 7;
    Raw(L"Automatic", REG_DWORD, &seven, 4);
    EXPECT_TRUE(reg.ReadBool("Automatic"));
}

TEST_F(RegistryTest, ValuesOfAnotherTypeAreRefusedNotMisread) {
    const wchar_t text[] = L"12";
    // The text would parse as 12, but a value of the wrong type throws; it is neither converted
    // nor replaced by the default.
    Raw(L"KernelPriority", REG_SZ, text, sizeof text);
    uint64_t wide = 5;
    Raw(L"IdleValue", REG_QWORD, &wide, 8);
    DWORD n = 3;
    Raw(L"LogPath", REG_DWORD, &n, 4);
    int32_t i = 0;
    std::string s;
    EXPECT_THROW(reg.ReadIntegerDef("KernelPriority", i, 2), RegistryError);
    // The stored 5 would fit into 32 bits, so it is the type that is refused, not the size of the
    // number.
    EXPECT_THROW(reg.ReadIntegerDef("IdleValue", i, 0), RegistryError);
    EXPECT_THROW(reg.ReadStringDef("LogPath", s, ""), RegistryError);
}

TEST_F(RegistryTest, AStringStoredWithoutItsNullReadsWhole) {
    const wchar_t text[] = {L'a', L'b', L'c'};
    // The size is 6 bytes, three characters with no terminator, so the reader has to rely on the
    // stored size to find the end.
    Raw(L"AdminPassword", REG_SZ, text, sizeof text);
    EXPECT_EQ(reg.ReadString("AdminPassword"), "abc");
}

TEST_F(RegistryTest, KeysAreTakenFromTheRootOrFromTheOpenKey) {
    EXPECT_TRUE(reg.KeyExists(key));
    EXPECT_FALSE(reg.KeyExists(key + "\\Sub"));
    ASSERT_TRUE(reg.OpenKey("Sub", true)); // relative: below the open key
    EXPECT_TRUE(reg.KeyExists(key + "\\Sub"));
    // The path starts at the root, so it names the parent although Sub is the open key, and the
    // parent goes together with its subkey.
    EXPECT_TRUE(reg.DeleteKey(key));
    EXPECT_FALSE(reg.KeyExists(key));
    // A new object holds no open key; with false, OpenKey must report the missing key and not
    // create it.
    TQRegEx fresh;
    EXPECT_FALSE(fresh.OpenKey(key, false));
}

TEST_F(RegistryTest, TheFreeReadsTakeOnlyTheirOwnTypeAndSize) {
    const std::string k = key.substr(1);
    const wchar_t text[] = L"C:\\ログ";
    Raw(L"LogPath", REG_SZ, text, sizeof text);
    Raw(L"", REG_SZ, text, sizeof text);
    DWORD n = 42;
    Raw(L"Count", REG_DWORD, &n, 4);
    uint64_t wide = 5;
    Raw(L"Wide", REG_QWORD, &wide, 8);
    Raw(L"Short", REG_BINARY, &n, 2);
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, k, "LogPath"), "C:\\ログ");
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, k, ""), "C:\\ログ") << "the default value";
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, k, "Count"), std::nullopt);
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, k, "Missing"), std::nullopt);
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, k + "\\Missing", "LogPath"), std::nullopt);
    uint32_t got = 7;
    EXPECT_TRUE(ReadRegistryDword(HKEY_CURRENT_USER, k, "Count", got));
    EXPECT_EQ(got, 42u);
    got = 7;
    EXPECT_FALSE(ReadRegistryDword(HKEY_CURRENT_USER, k, "Wide", got)) << "eight bytes";
    EXPECT_FALSE(ReadRegistryDword(HKEY_CURRENT_USER, k, "Short", got)) << "two bytes";
    EXPECT_FALSE(ReadRegistryDword(HKEY_CURRENT_USER, k, "Missing", got));
    EXPECT_FALSE(ReadRegistryDword(HKEY_CURRENT_USER, k + "\\Missing", "Count", got));
    EXPECT_EQ(got, 7u) << "a failed read leaves the value as it was";
}

TEST_F(RegistryTest, OnlyAnEmptyKeyIsDeletedAsEmpty) {
    const std::string k = key.substr(1);
    ASSERT_TRUE(reg.OpenKey("Sub", true));
    reg.CloseKey();
    EXPECT_FALSE(DeleteRegistryKeyIfEmpty(HKEY_CURRENT_USER, k)) << "it has a sub-key";
    EXPECT_TRUE(reg.KeyExists(key));
    ASSERT_TRUE(reg.OpenKey(key + "\\Sub", false));
    reg.WriteInteger("Value", 1);
    reg.CloseKey();
    EXPECT_FALSE(DeleteRegistryKeyIfEmpty(HKEY_CURRENT_USER, k + "\\Sub")) << "it has a value";
    ASSERT_TRUE(reg.OpenKey(key + "\\Sub", false));
    ASSERT_TRUE(reg.DeleteValue("Value"));
    reg.CloseKey();
    EXPECT_TRUE(DeleteRegistryKeyIfEmpty(HKEY_CURRENT_USER, k + "\\Sub"));
    EXPECT_FALSE(reg.KeyExists(key + "\\Sub"));
    EXPECT_FALSE(DeleteRegistryKeyIfEmpty(HKEY_CURRENT_USER, k + "\\Sub")) << "gone already";
}

} // namespace
} // namespace orv::platform
