// orvbench_preview_open.exe: how long the preview window takes to show a long plan, and to
// scroll through it, after the engine's planning (timed on its own by bench/run.sh's preview
// scenario).
//   orvbench_preview_open.exe <program folder> <project file> <destination>
// The program folder holds orvengine.exe. Prints the times in ms.
#include "common/win_text_win.h"
#include "preview/preview_window_win.h"
#include "ui/system_prompter_win.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <string>

namespace {

double Ms(const LARGE_INTEGER& a, const LARGE_INTEGER& b) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return double(b.QuadPart - a.QuadPart) * 1000.0 / double(f.QuadPart);
}

LARGE_INTEGER Now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t;
}

void Pump() {
    MSG m;
    while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&m);
        DispatchMessageW(&m);
    }
}

} // namespace

int wmain(int argc, wchar_t** argv) {
    using namespace orv;
    if (argc != 4) {
        std::fprintf(stderr, "usage: orvbench_preview_open <program folder> <project> <destination>\n");
        return 2;
    }
    std::string dir = Narrow(argv[1]);
    if (dir.empty() || dir.back() != '\\') dir += '\\';
    TQProjectSection project;
    project.ProjectPath = Narrow(argv[2]);
    project.Name = "bench";
    project.Active = true;
    project.Destination = Narrow(argv[3]);
    ui::SystemPrompter prompter;
    PreviewServices services;
    services.prompter = &prompter;
    services.programDir = dir;
    TfrmPreview form(services, project);
    const LARGE_INTEGER start = Now();
    if (!form.FormCreate(96)) return 1;
    form.Show();
    // The engine plans; the window reads its plan when the end report comes.
    LARGE_INTEGER finished{};
    while (!form.Finished()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
        Pump();
    }
    finished = Now();
    if (!form.Succeeded()) {
        std::fprintf(stderr, "orvbench_preview_open: %s\n", form.Failure().c_str());
        return 1;
    }
    const HWND list = form.lsvPlan.Handle();
    UpdateWindow(form.Handle());
    const LARGE_INTEGER shown = Now();
    // A page at a time, as a user holding Page Down would, then to the end and back.
    constexpr int kPages = 100;
    for (int i = 0; i < kPages; ++i) {
        SendMessageW(list, WM_VSCROLL, SB_PAGEDOWN, 0);
        UpdateWindow(list);
    }
    const LARGE_INTEGER paged = Now();
    SendMessageW(list, WM_KEYDOWN, VK_END, 0);
    UpdateWindow(list);
    SendMessageW(list, WM_KEYDOWN, VK_HOME, 0);
    UpdateWindow(list);
    const LARGE_INTEGER ends = Now();
    form.SortBy(PlanColumn::Size);
    UpdateWindow(list);
    const LARGE_INTEGER sorted = Now();
    std::printf("rows %d; from the start to the plan read and listed %.0f ms; first paint %.1f ms; "
                "a page down %.2f ms; end and home %.1f ms; sorted by size and painted %.0f ms\n",
                form.lsvPlan.Count(), Ms(start, finished), Ms(finished, shown),
                Ms(shown, paged) / kPages, Ms(paged, ends), Ms(ends, sorted));
    return 0;
}
