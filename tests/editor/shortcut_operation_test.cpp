// The file association and the shell links, read back from the registry and through the
// shell's own link interface.
#include "editor/shortcut_operation_win.h"

#include "common/win_text_win.h"
#include "editor/shell_link_reader.h"

#include <gtest/gtest.h>
#include <objbase.h>
#include <shobjidl.h>
#include <windows.h>

#include <optional>

namespace orv {
namespace {

// Goes into the names of keys and links, which keeps test processes running side by side apart.
// Tests within one process share it, so each has to clear what it made.
const std::string kPid = std::to_string(GetCurrentProcessId());

// Reads the default value of a key below HKEY_CURRENT_USER. A missing key, a missing value and a
// value that is not a string all give nullopt.
std::optional<std::string> DefaultValue(const std::string& key) {
    wchar_t buf[1024];
    DWORD size = sizeof buf;
    if (RegGetValueW(HKEY_CURRENT_USER, Wide(key).c_str(), nullptr, RRF_RT_REG_SZ, nullptr, buf,
                     &size) != ERROR_SUCCESS)
        return std::nullopt;
    return Narrow(buf);
}

bool KeyExists(const std::string& key) {
    HKEY k = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, Wide(key).c_str(), 0, KEY_READ, &k) != ERROR_SUCCESS)
        return false;
    RegCloseKey(k);
    return true;
}

std::string ProgramPath() {
    wchar_t buf[MAX_PATH];
    GetModuleFileNameW(nullptr, buf, MAX_PATH);
    return Narrow(buf);
}

// A classes key of the test's own, so that parallel tests and the user's own types stay apart.
class ShortCutOperationTest : public ::testing::Test {
  protected:
    void SetUp() override { op.ClassesKey = classes; }
    void TearDown() override {
        // ClassesKey is written with a leading backslash, while the registry functions want the
        // path without one; substr(1) takes it off here and in the tests.
        RegDeleteTreeW(HKEY_CURRENT_USER, Wide(classes.substr(1)).c_str());
        // An empty LinkName means that the test made no link. Without this check the name would be
        // that of the folder alone.
        if (!op.LinkName.empty()) DeleteFileW(Wide(op.LinkFullName()).c_str());
    }
    std::string classes = "\\Software\\OrvaneTest\\Classes" + kPid;
    TQShortCutOperation op;
};

TEST_F(ShortCutOperationTest, RegisteringTwiceLeavesTheSameThreeValuesAndNoOpenCommand) {
    const std::string program = "C:\\Program Files\\Orvane\\Orvane.exe";
    for (int i = 0; i < 2; ++i) {
        // The 1 ends up behind the comma in DefaultIcon, and false leaves out the whole shell
        // branch. The second round writes over existing keys and must give the same values.
        op.RegisterExtension(".ovp", "OrvaneProject", program, "Orvane プロジェクトファイル", 1,
                             false);
        EXPECT_EQ(DefaultValue(classes.substr(1) + "\\.ovp"), "OrvaneProject");
        EXPECT_EQ(DefaultValue(classes.substr(1) + "\\OrvaneProject"),
                  "Orvane プロジェクトファイル");
        EXPECT_EQ(DefaultValue(classes.substr(1) + "\\OrvaneProject\\DefaultIcon"), program + ",1");
        EXPECT_FALSE(KeyExists(classes.substr(1) + "\\OrvaneProject\\shell"));
    }
}

TEST_F(ShortCutOperationTest, TheOpenCommandQuotesTheProgramAndTheFile) {
    // The path holds a space on purpose of the check: the command needs quotes round program and
    // file to stay two arguments, while DefaultIcon takes the same path unquoted with ",0".
    op.RegisterExtension(".orvx", "OrvaneX", "C:\\A B\\x.exe", "x", 0, true);
    EXPECT_EQ(DefaultValue(classes.substr(1) + "\\OrvaneX\\shell\\open\\command"),
              "\"C:\\A B\\x.exe\" \"%1\"");
    EXPECT_EQ(DefaultValue(classes.substr(1) + "\\OrvaneX\\DefaultIcon"), "C:\\A B\\x.exe,0");
}

TEST_F(ShortCutOperationTest, TheProgramsRegistrationGoesToTheUsersClasses) {
    // What the first start calls. (Windows merges these keys into HKEY_CLASSES_ROOT; Wine 8
    // does not, so they are read where they were written.)
    RegisterProjectFileType(ProgramPath());
    EXPECT_EQ(DefaultValue("Software\\Classes\\.ovp"), "OrvaneProject");
    EXPECT_EQ(DefaultValue("Software\\Classes\\OrvaneProject"), "Orvane プロジェクトファイル");
    EXPECT_EQ(DefaultValue("Software\\Classes\\OrvaneProject\\DefaultIcon"), ProgramPath() + ",1");
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\.ovp");
    RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Classes\\OrvaneProject");
}

TEST_F(ShortCutOperationTest, ALinkInTheStartupFolderPointsAtTheProgramAndIsReplacedNotDoubled) {
    const std::string program = ProgramPath();
    // The + 1 keeps the final backslash, so C:\t\a.exe gives C:\t\, and the working directory must
    // come back from the link in just that form.
    const std::string dir = program.substr(0, program.find_last_of('\\') + 1);
    // Begins with a backslash because LinkFullName joins folder and name without adding one.
    op.LinkName = "\\OrvaneTest" + kPid + ".lnk";
    op.FolderID = CSIDL_STARTUP;
    op.TargetPath = program;
    op.WorkDir = dir;
    op.Description = "first";
    wchar_t startup[MAX_PATH];
    ASSERT_EQ(SHGetFolderPathW(nullptr, CSIDL_STARTUP, nullptr, SHGFP_TYPE_CURRENT, startup), S_OK);
    EXPECT_EQ(op.LinkFullName(), Narrow(startup) + op.LinkName);

    ASSERT_TRUE(op.CreateShortCut());
    // Only the description changes between the two calls, so reading "second" proves that the
    // existing link was written anew.
    op.Description = "second";
    ASSERT_TRUE(op.CreateShortCut());
    const auto link = test::ReadShellLink(op.LinkFullName());
    ASSERT_TRUE(link);
    EXPECT_EQ(CompareStringOrdinal(Wide(link->path).c_str(), -1, Wide(program).c_str(), -1, TRUE),
              CSTR_EQUAL)
        << link->path;
    EXPECT_EQ(link->workDir, dir);
    EXPECT_EQ(link->description, "second");

    int links = 0;
    WIN32_FIND_DATAW fd;
    HANDLE h =
        FindFirstFileW((std::wstring(startup) + L"\\OrvaneTest" + Wide(kPid) + L"*").c_str(), &fd);
    if (h != INVALID_HANDLE_VALUE) {
        // FindFirstFileW has already delivered the first match, so it is counted before the next
        // one is asked for.
        do
            ++links;
        while (FindNextFileW(h, &fd));
        FindClose(h);
    }
    EXPECT_EQ(links, 1);

    EXPECT_TRUE(op.DeleteShortCut());
    EXPECT_EQ(GetFileAttributesW(Wide(op.LinkFullName()).c_str()), INVALID_FILE_ATTRIBUTES);
    // The link is gone by now, so the same call reports false.
    EXPECT_FALSE(op.DeleteShortCut());
}

TEST_F(ShortCutOperationTest, DeletingALinkThatIsNotThereReturnsFalseAndTouchesNothing) {
    op.LinkName = "\\OrvaneMissing" + kPid + ".lnk";
    // The neighbour's name begins with the full name of the missing link, so a deletion that
    // matched by prefix would take it along and be noticed.
    const std::string other = op.LinkFullName() + ".keep";
    HANDLE f =
        CreateFileW(Wide(other).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(f, INVALID_HANDLE_VALUE);
    CloseHandle(f);
    EXPECT_FALSE(op.DeleteShortCut());
    EXPECT_NE(GetFileAttributesW(Wide(other).c_str()), INVALID_FILE_ATTRIBUTES);
    DeleteFileW(Wide(other).c_str());
    // Tells TearDown that there is no link to delete; the neighbour file was removed by hand,
    // since TearDown knows nothing of it.
    op.LinkName.clear();
}

} // namespace
} // namespace orv
