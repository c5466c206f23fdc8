// The environment every Windows test relies on: Japanese code pages and messages, a window
// driver that works without X, the IPA fonts behind the Japanese UI faces, the test volumes,
// a crash that ends instead of waiting in a dialog, and a prefix private to this build tree.
// When one of these fails, fix the harness (tools/, scripts/) before reading other failures.
#include <windows.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "harness/wine_env.h"

namespace {

std::string Utf8(std::wstring_view text)
{
    if (text.empty())
        return {};
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
    return out;
}

std::wstring Env(const wchar_t* name)
{
    wchar_t buf[4096];
    DWORD n = GetEnvironmentVariableW(name, buf, DWORD(std::size(buf)));
    return n && n < std::size(buf) ? std::wstring(buf, n) : std::wstring();
}

bool IsInside(const std::string& path, const std::string& dir)
{
    return path.size() > dir.size() && path.compare(0, dir.size(), dir) == 0 && path[dir.size()] == '/';
}

// Wine's own mapping of a Windows path to the Unix one; empty outside Wine.
std::string UnixPath(const std::wstring& path)
{
    using Fn = char*(CDECL*)(LPCWSTR);
    auto fn = reinterpret_cast<Fn>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!fn)
        return {};
    char* found = fn(path.c_str());
    if (!found)
        return {};
    std::string out(found);
    HeapFree(GetProcessHeap(), 0, found);
    return out;
}

// WINEHOMEDIR holds the Unix HOME as an NT path, \??\Z:\...; Z: is the Unix root.
std::string HomeDir()
{
    std::wstring nt = Env(L"WINEHOMEDIR");
    if (nt.rfind(L"\\??\\Z:\\", 0) != 0)
        return {};
    std::string path = Utf8(nt.substr(6));
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

const std::string kBuildDir = ORV_BINARY_DIR;

TEST(Locale, JapaneseCodePagesUserLocaleAndMessages)
{
    EXPECT_EQ(GetACP(), 932u);
    EXPECT_EQ(GetOEMCP(), 932u);
    EXPECT_EQ(GetUserDefaultLCID(), 0x0411u);
    EXPECT_EQ(GetUserDefaultUILanguage(), 0x0411u);

    wchar_t text[256] = {};
    ASSERT_NE(FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                             ERROR_FILE_NOT_FOUND, 0, text, DWORD(std::size(text)), nullptr),
              0u);
    EXPECT_NE(std::wstring_view(text).find(L"\u30D5\u30A1\u30A4\u30EB"), std::wstring_view::npos) // ファイル
        << "system messages are not Japanese: " << Utf8(text);
}

LRESULT CALLBACK AnswerWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp)
{
    if (msg == WM_APP)
        return LRESULT(wp + 1);
    return DefWindowProcW(window, msg, wp, lp);
}

TEST(Window, TopLevelWindowIsCreatedAndGetsMessages)
{
    HINSTANCE instance = GetModuleHandleW(nullptr);
    WNDCLASSW wc{};
    wc.lpfnWndProc = AnswerWndProc;
    wc.hInstance = instance;
    wc.lpszClassName = L"OrvHarnessWindow";
    ASSERT_NE(RegisterClassW(&wc), 0);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"\u30CF\u30FC\u30CD\u30B9", // ハーネス
                                  WS_OVERLAPPEDWINDOW | WS_VISIBLE, 10, 20, 300, 200, nullptr,
                                  nullptr, instance, nullptr);
    ASSERT_NE(window, nullptr) << "CreateWindowExW failed, error " << GetLastError()
                               << " (is the null driver set in the prefix?)";
    EXPECT_TRUE(IsWindowVisible(window));
    RECT rect{};
    GetWindowRect(window, &rect);
    EXPECT_EQ(rect.right - rect.left, 300);
    EXPECT_EQ(rect.bottom - rect.top, 200);
    EXPECT_EQ(SendMessageW(window, WM_APP, 41, 0), 42);
    EXPECT_TRUE(DestroyWindow(window));
    UnregisterClassW(wc.lpszClassName, instance);
}

struct FaceCase {
    const char* name;
    const wchar_t* face;
};

class JapaneseFace : public testing::TestWithParam<FaceCase> {};

// Under the substitutes the face keeps its name and draws kanji with an IPA font.
TEST_P(JapaneseFace, ResolvesWithKanjiGlyphs)
{
    HDC dc = CreateCompatibleDC(nullptr);
    ASSERT_NE(dc, nullptr);
    HFONT font = CreateFontW(-16, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET,
                             OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                             DEFAULT_PITCH, GetParam().face);
    ASSERT_NE(font, nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc, LF_FACESIZE, face);
    EXPECT_EQ(Utf8(face), Utf8(GetParam().face));
    WORD glyphs[2] = {};
    ASSERT_EQ(GetGlyphIndicesW(dc, L"\u6F22\u30A2", 2, glyphs, GGI_MARK_NONEXISTING_GLYPHS), 2u); // 漢ア
    EXPECT_NE(glyphs[0], 0xFFFF) << "no glyph for U+6F22";
    EXPECT_NE(glyphs[1], 0xFFFF) << "no glyph for U+30A2";
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
}

INSTANTIATE_TEST_SUITE_P(Substitutes, JapaneseFace,
                         testing::Values(FaceCase{"MSUIGothic", L"MS UI Gothic"},
                                         FaceCase{"MSPGothicFullWidth", L"\uFF2D\uFF33 \uFF30\u30B4\u30B7\u30C3\u30AF"},
                                         FaceCase{"MSMincho", L"MS Mincho"},
                                         FaceCase{"MeiryoUI", L"Meiryo UI"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct VolumeCase {
    const char* name;
    const wchar_t* root;
    UINT type;
    const wchar_t* label;
    unsigned long serial;
};

class TestVolume : public testing::TestWithParam<VolumeCase> {};

TEST_P(TestVolume, HasTypeLabelSerialAndTakesFiles)
{
    const VolumeCase& v = GetParam();
    EXPECT_TRUE(GetLogicalDrives() & (1u << (v.root[0] - L'A')));
    EXPECT_EQ(GetDriveTypeW(v.root), v.type);

    wchar_t label[MAX_PATH + 1] = {};
    wchar_t fs[MAX_PATH + 1] = {};
    DWORD serial = 0, maxComponent = 0, flags = 0;
    ASSERT_TRUE(GetVolumeInformationW(v.root, label, DWORD(std::size(label)), &serial, &maxComponent,
                                      &flags, fs, DWORD(std::size(fs))))
        << "error " << GetLastError() << " (was the drive made before the wineserver started?)";
    EXPECT_EQ(Utf8(label), Utf8(v.label));
    EXPECT_EQ(serial, v.serial);

    std::wstring dir = std::wstring(v.root) + L"harness-" + std::to_wstring(GetCurrentProcessId());
    std::wstring file = dir + L"\\\u30C6\u30B9\u30C8.txt"; // テスト.txt
    ASSERT_TRUE(CreateDirectoryW(dir.c_str(), nullptr)) << "error " << GetLastError();
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE) << "error " << GetLastError();
    DWORD written = 0;
    EXPECT_TRUE(WriteFile(h, "abc", 3, &written, nullptr));
    CloseHandle(h);
    EXPECT_TRUE(DeleteFileW(file.c_str()));
    EXPECT_TRUE(RemoveDirectoryW(dir.c_str()));
}

using namespace orv::test::wine;

INSTANTIATE_TEST_SUITE_P(
    Drives, TestVolume,
    testing::Values(VolumeCase{"FixedV", kFixedDrive, DRIVE_FIXED, kFixedLabel, kFixedSerial},
                    VolumeCase{"RemovableW", kRemovableDrive, DRIVE_REMOVABLE, kRemovableLabel, kRemovableSerial}),
    [](const auto& info) { return std::string(info.param.name); });

std::wstring OwnFolder()
{
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring self(path, n);
    return self.substr(0, self.find_last_of(L'\\') + 1);
}

// A crash must end the process; a crash dialog would wait forever under the null driver.
TEST(Crash, EndsTheProcessWithItsExceptionCode)
{
    std::wstring exe = OwnFolder() + L"orvcrash.exe";
    std::wstring cmd = L"\"" + exe + L"\"";
    // The job takes the debugger that Wine starts for the crash down with the process.
    HANDLE job = CreateJobObjectW(nullptr, nullptr);
    ASSERT_NE(job, nullptr);
    JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
    limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
    SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limits, sizeof limits);

    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    ASSERT_TRUE(CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE,
                               CREATE_SUSPENDED | CREATE_NO_WINDOW, nullptr, nullptr, &si, &pi))
        << "error " << GetLastError();
    AssignProcessToJobObject(job, pi.hProcess);
    ResumeThread(pi.hThread);
    // A bound on a hang, not a speed check: the crash normally ends in well under a second.
    DWORD waited = WaitForSingleObject(pi.hProcess, 60000);
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    if (waited != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    CloseHandle(job);
    ASSERT_EQ(waited, WAIT_OBJECT_0) << "the crashed process did not end (crash dialog?)";
    EXPECT_EQ(code, DWORD(EXCEPTION_ACCESS_VIOLATION));
}

TEST(Prefix, IsPrivateToTheBuildTree)
{
    if (UnixPath(L"C:\\").empty())
        GTEST_SKIP() << "not running under Wine";
    const std::string prefix = Utf8(Env(L"WINEPREFIX"));
    EXPECT_TRUE(IsInside(prefix, kBuildDir)) << "WINEPREFIX=" << prefix;
    // The prefix this process really runs in is that one.
    EXPECT_TRUE(IsInside(UnixPath(L"C:\\"), prefix)) << UnixPath(L"C:\\");

    const std::string home = HomeDir();
    EXPECT_TRUE(IsInside(home, kBuildDir)) << "HOME=" << home << " WINEHOMEDIR=" << Utf8(Env(L"WINEHOMEDIR"));

    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    EXPECT_TRUE(IsInside(UnixPath(temp), prefix)) << UnixPath(temp);
}

class ShellFolder : public testing::TestWithParam<int> {};

// Wine links these folders to HOME when it makes the prefix. A file written into one must
// land in the HOME inside the build tree, never in the real home.
TEST_P(ShellFolder, LandsInTheBuildTreeHome)
{
    const std::string home = HomeDir();
    if (home.empty())
        GTEST_SKIP() << "not running under Wine";
    ASSERT_TRUE(IsInside(home, kBuildDir)) << "HOME=" << home;
    wchar_t folder[MAX_PATH] = {};
    ASSERT_EQ(SHGetFolderPathW(nullptr, GetParam(), nullptr, SHGFP_TYPE_CURRENT, folder), S_OK);
    std::wstring name = L"orv-harness-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                        std::to_wstring(GetParam()) + L".txt";
    std::wstring file = std::wstring(folder) + L"\\" + name;
    HANDLE h = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(h, INVALID_HANDLE_VALUE) << Utf8(file) << ": error " << GetLastError();
    CloseHandle(h);
    std::wstring inHome = Env(L"WINEHOMEDIR").substr(4) + L"\\" + name;
    EXPECT_NE(GetFileAttributesW(inHome.c_str()), INVALID_FILE_ATTRIBUTES)
        << Utf8(folder) << " is not linked to HOME " << home;
    DeleteFileW(file.c_str());
}

INSTANTIATE_TEST_SUITE_P(Profile, ShellFolder,
                         testing::Values(CSIDL_PERSONAL, CSIDL_DESKTOPDIRECTORY, CSIDL_MYPICTURES),
                         [](const auto& info) { return "csidl" + std::to_string(info.param); });

} // namespace
