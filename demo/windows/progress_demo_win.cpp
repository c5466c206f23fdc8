// Shows the progress window fed with a short complete run, for looking at it (and for the
// screenshots): orvprogressdemo.exe [detail|compact] [seconds]
#include "progress/progress_window_win.h"

#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>

int wmain(int argc, wchar_t** argv) {
    bool detail = argc < 2 || std::wcscmp(argv[1], L"compact") != 0;
    DWORD seconds = argc > 2 ? static_cast<DWORD>(std::wcstoul(argv[2], nullptr, 10)) : 6;
    orv::ProgressHost host;
    host.freePlace = [] { return std::pair<int32_t, int32_t>{40, 40}; };
    host.rememberFreePlace = [](int32_t, int32_t) {};
    auto view = orv::CreateProgressWindow(host);
    if (!view) return 1;
    view->SetShowInDetail(detail);
    view->SetDisplayPosition(4);
    view->SetShown(true);
    // Two reports of one copying step, as the engine sends them.
    for (int i = 0; i < 2; ++i) {
        view->SetCurrentPath("C:\\Users\\利用者\\Documents\\写真\\2024\\旅行\\北海道\\"
                             "札幌の時計台と大通公園.jpg");
        view->SetProjectName("毎日のバックアップ");
        view->SetRunMode(1);
        view->SetItemCount(3);
        view->SetItemNumber(2);
        view->SetItemName("マイドキュメント");
        view->SetStep(3);
        view->SetStepPosition(12800);
        view->SetStepTotal(23876);
    }
    // The copy list of the item: 23,876 files of 12.4 GB, copied at about 24 MB/s.
    const orv::CopyAmounts plan{23876, 12700 * 1024, 0, 0};
    const DWORD start = GetTickCount();
    DWORD end = start + seconds * 1000;
    DWORD nextReport = start;
    MSG msg;
    while (static_cast<LONG>(end - GetTickCount()) > 0) {
        if (static_cast<LONG>(GetTickCount() - nextReport) >= 0) {
            nextReport += 100;
            const uint64_t ms = GetTickCount() - start;
            orv::CopyAmounts now = plan;
            now.doneKiB = std::min<uint64_t>(plan.planKiB, 6800 * 1024 + ms * 24);
            now.filesDone = 12800 + static_cast<int64_t>(ms / 20);
            if (now.filesDone > plan.planFiles) now.filesDone = plan.planFiles;
            view->SetStepPosition(static_cast<int32_t>(now.filesDone));
            view->SetCopyAmounts(now);
        }
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
    }
    return 0;
}
