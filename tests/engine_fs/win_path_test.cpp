// The decision WinPath makes for the wide API: which paths get the "\\?\" prefix. Wine does
// not enforce MAX_PATH, so only this shows that long paths are prepared for Windows.
#include "common/win_text_win.h"

#include <windows.h>

#include <gtest/gtest.h>

namespace orv {
namespace {

std::string Repeat(const std::string& part, size_t count) {
    std::string s;
    for (size_t i = 0; i < count; ++i)
        s += part;
    return s;
}

TEST(WinPathPrefix, Decision) {
    const std::string p239 = "C:\\" + Repeat("a", 236);
    ASSERT_EQ(Wide(p239).size(), 239u);
    EXPECT_EQ(WinPath(p239), Wide(p239));
    const std::string p240 = p239 + "b";
    EXPECT_EQ(WinPath(p240), L"\\\\?\\" + Wide(p240));
    const std::string p300 = "C:\\" + Repeat("d\\", 150) + "f.txt";
    EXPECT_EQ(WinPath(p300), L"\\\\?\\" + Wide(p300));

    // Characters, not bytes: 200 Japanese characters are 600 bytes but a short path.
    const std::string japanese = "C:\\" + Repeat("日", 200);
    EXPECT_EQ(WinPath(japanese), Wide(japanese));
    // Outside the BMP each character is two units.
    const std::string emoji = "C:\\" + Repeat("😀", 120);
    EXPECT_EQ(WinPath(emoji), L"\\\\?\\" + Wide(emoji));

    // Network paths take the UNC form of the prefix.
    const std::string unc = "\\\\server\\share\\" + Repeat("n\\", 130);
    EXPECT_EQ(WinPath(unc), L"\\\\?\\UNC\\server\\share\\" + Wide(Repeat("n\\", 130)));

    // Already prefixed: as it is. The prefix turns off the system's clean-up, so the long
    // form is made absolute and clean first.
    const std::wstring prefixed = L"\\\\?\\" + Wide(p300);
    EXPECT_EQ(WinPath(Narrow(prefixed)), prefixed);
    const std::string dotted = "C:\\" + Repeat("d\\", 120) + ".\\x\\..\\" + Repeat("e\\", 10) + "f";
    EXPECT_EQ(WinPath(dotted), L"\\\\?\\C:\\" + Wide(Repeat("d\\", 120) + Repeat("e\\", 10) + "f"));
    const std::string slashes = "C:/" + Repeat("s/", 130) + "f";
    EXPECT_EQ(WinPath(slashes), L"\\\\?\\C:\\" + Wide(Repeat("s\\", 130) + "f"));
}

TEST(WinPathPrefix, RelativeLongPathsBecomeAbsolute) {
    wchar_t cwd[MAX_PATH];
    DWORD n = GetCurrentDirectoryW(MAX_PATH, cwd);
    ASSERT_GT(n, 0u);
    std::wstring base(cwd, n);
    if (base.back() != L'\\') base += L'\\';
    const std::string rel = Repeat("r\\", 130) + "f";
    EXPECT_EQ(WinPath(rel), L"\\\\?\\" + base + Wide(rel));
}

} // namespace
} // namespace orv
