// The add-item wizard's file dialog for real: several files chosen at once come back as full
// paths, one per line, and one file as its path. The dialog is answered from a second thread
// as a user would, by typing the names and pressing OK.
#include "ui/system_prompter_win.h"

#include "common/win_text_win.h"
#include "support/temp_dir.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>
#include <commdlg.h>
#include <dlgs.h>

#include <thread>

namespace orv {
namespace {

using test::TempDir;
using test::WriteFile;

HWND WaitForDialog(const std::wstring& caption) {
    HWND h = nullptr;
    test::WaitUntil([&] { return (h = FindWindowW(L"#32770", caption.c_str())) != nullptr; });
    return h;
}

// How many entries the dialog's folder view lists (none while it is still being filled).
int ListedEntries(HWND box) {
    HWND view = FindWindowExW(box, nullptr, L"SHELLDLL_DefView", nullptr);
    HWND list = view ? FindWindowExW(view, nullptr, WC_LISTVIEWW, nullptr) : nullptr;
    return list ? static_cast<int>(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
}

// `entries` is how many files the folder holds: the dialog lists them before it is answered.
std::string Choose(const std::string& folder, const std::wstring& typed,
                   const std::wstring& caption, int entries) {
    std::thread user([&] {
        HWND box = WaitForDialog(caption);
        if (!box) return;
        EXPECT_TRUE(test::WaitUntil([&] { return ListedEntries(box) >= entries; }))
            << "the folder view was never filled";
        HWND name = GetDlgItem(box, cmb13);
        if (!name) name = GetDlgItem(box, edt1);
        SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(typed.c_str()));
        PostMessageW(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, IDOK)));
    });
    ui::SystemPrompter p;
    ui::PromptRequest r;
    r.kind = ui::PromptKind::OpenFile;
    r.caption = Narrow(caption);
    r.filter = "全てのファイル(*.*)|*.*";
    r.initial = folder + "\\";
    r.flags = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_NOCHANGEDIR | OFN_ENABLESIZING;
    ui::PromptAnswer a = p.Ask(r);
    user.join();
    return a.button == IDOK ? a.value : "(cancelled)";
}

TEST(FileDialog, SeveralChosenFilesComeAsFullPathsOneALine) {
    TempDir dir;
    WriteFile(dir / "a.txt", "a");
    WriteFile(dir / "日本語.txt", "b");
    const std::wstring caption = L"追加するアイテムの指定" + std::to_wstring(GetCurrentProcessId());
    EXPECT_EQ(Choose(dir.path(), L"\"a.txt\" \"日本語.txt\"", caption, 2),
              dir / "a.txt" + "\r\n" + dir / "日本語.txt");
    EXPECT_EQ(Choose(dir.path(), L"a.txt", caption, 2), dir / "a.txt");
}

} // namespace
} // namespace orv
