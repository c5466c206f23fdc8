// orvdemo.exe: starts the engine on a project the way the resident program does and prints
// each report as it arrives, with its mailbox texts. Used by scripts/demo.sh.
//   orvdemo.exe <program folder> <project file> [real-time folder]
#include "common/win_text_win.h"
#include "report/report_messages.h"
#include "report/report_receiver_win.h"
#include "strings/orvane_string.h"

#include <windows.h>

#include <shellapi.h>

#include <string>

namespace {

// The text goes out through WriteFile as the bytes it holds, with no conversion to the console's
// code page and no buffer of its own, so a line is out before the next report is handled. The
// count variable put has to be passed, since WriteFile demands it when there is no OVERLAPPED.
void Print(const std::string& line) {
    std::string s = line + "\n";
    DWORD put;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), s.data(), static_cast<DWORD>(s.size()), &put,
              nullptr);
}

// Codes outside 0 to 3 and 99 share the default text, so 999 reads as a critical error.
std::string EndText(int code) {
    switch (code) {
    case 0:
        return "完了";
    case 1:
        return "プロジェクトファイルが見つかりませんでした";
    case 2:
        return "ディスティネーションのラベルが異なりました";
    case 3:
        return "履歴ディスティネーションのラベルが異なりました";
    case 99:
        return "ユーザにより実行がキャンセルされました";
    default:
        return "クリティカルなエラーにより中止されました";
    }
}

// Indexed by the step number in a UM_ITEMSTEP report, so the order is fixed: 0 is the item's
// start, 4 the deletion, 6 the registry.
const char* kSteps[] = {"アイテム開始", "リスト作成", "比較",      "コピー",
                        "削除",         "履歴",       "レジストリ"};

} // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 3) {
        Print("usage: orvdemo <program folder> <project file> [real-time folder]");
        return 2;
    }
    std::string folder = orv::Narrow(argv[1]);
    // File names are appended to folder directly, so it must end in a backslash.
    if (folder.back() != '\\') folder += '\\';
    // Stays -1 if no UM_PROJECTEND arrives, and the exit code is then 1.
    int endCode = -1;
    orv::ReportWindow window(folder + "Orvane.ini", [&](const orv::ReportMessage& m) {
        using namespace orv;
        switch (m.message) {
        case UM_PROJECTSTART:
            Print("プロジェクト開始: " + m.text2 + " (" + m.text + ")");
            break;
        case UM_RUNMODE:
            // Only the low byte of wParam is taken as the mode; lParam carries the number of
            // items.
            Print(
                "実行モード: " + std::string(str::RunModeName(static_cast<int>(m.wParam & 0xFF))) +
                ", アイテム数 " + std::to_string(m.lParam));
            break;
        case UM_ITEMSTEP: {
            // A step number outside the table prints as "?" rather than reading past its end.
            std::string step = m.wParam >= 0 && m.wParam <= 6 ? kSteps[m.wParam] : "?";
            // Steps that carry a text are picked out before the range test, which prints lParam as
            // a count for the remaining steps from copying on.
            if (m.wParam == kStepItemBegin || m.wParam == kStepRegistry)
                Print("  " + step + ": " + m.text);
            else if (m.wParam >= kStepCopying)
                Print("  " + step + ": " + std::to_string(m.lParam) + " 件");
            else
                Print("  " + step);
            break;
        }
        case UM_FILEBEGIN:
            Print("    " + std::to_string(m.wParam) + ": " + m.text);
            break;
        case UM_FILEEND:
            Print("      -> " + (m.text.empty() ? std::string("(削除)") : m.text) + "  結果 " +
                  std::to_string(m.lParam));
            break;
        case UM_PROJECTEND:
            endCode = static_cast<int>(m.wParam);
            Print("プロジェクト終了: " + std::to_string(m.wParam) + " " + EndText(endCode));
            break;
        }
    });
    std::wstring exe = orv::Wide(folder) + L"orvengine.exe";
    // The window's handle travels as a decimal number. The real-time folder is passed even when
    // absent, as "", so the engine gets the same number of arguments either way.
    std::wstring cmd = L"\"" + exe + L"\" \"" +
                       std::to_wstring(reinterpret_cast<uintptr_t>(window.handle())) + L"\" \"" +
                       argv[2] + L"\" \"" + (argc > 3 ? argv[3] : L"") + L"\"";
    STARTUPINFOW si{sizeof si};
    PROCESS_INFORMATION pi{};
    // CreateProcessW may write into its command line, so cmd is a modifiable string and goes in
    // through data().
    if (!CreateProcessW(exe.c_str(), cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi)) {
        Print("cannot start the engine: " + orv::SystemErrorText(GetLastError()));
        return 1;
    }
    // The window belongs to this thread, so its messages must be pumped while the engine runs; a
    // plain wait on the process would block them.
    for (;;) {
        DWORD w = MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, INFINITE, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        // Tested only after the queue is drained, so that reports already waiting when the engine
        // exits are still printed. Waiting input gives WAIT_OBJECT_0 + 1 and keeps the loop going.
        if (w == WAIT_OBJECT_0) break;
    }
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return endCode == 0 ? 0 : 1;
}
