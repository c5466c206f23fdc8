// The loops a program does not write itself still run its idle handler and its pre-translate
// hook: the modal runner's loop, a message box's and a dialog box's, each kept open until the
// hooks have run a few times (a timer of the thread closes it then; a generous guard closes it
// anyway). The hook on sent messages is there only while a loop of the system's runs.
#include "ui/message_loop_win.h"
#include "ui/modal_runner_win.h"
#include "ui/window_win.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace orv::ui {
namespace {

constexpr UINT kForModeless = WM_APP + 21;

class LoopForm : public Window, public ModalForm {
  public:
    bool OpenModal(HWND o) override {
        if (!Handle() && !Create(WindowClass{L"OrvUiLoopForm"}, L"loop", WS_POPUP | WS_CAPTION, 0,
                                 {0, 0, 200, 100}, o))
            return false;
        ShowWindow(Handle(), SW_SHOWNA);
        return true;
    }
    HWND FormHandle() const override { return Handle(); }
};

struct Loop {
    int idles = 0;
    int taken = 0; // messages for the modeless window that the pre-translate hook took
    HWND modeless = nullptr;
    DWORD start = 0;
    std::function<void()> close;
    bool watched = false; // the hook on sent messages was set while the loop ran
    LoopHooksScope* hooks = nullptr;
    bool Enough() const { return idles >= 5 && taken >= 1; }
};
Loop* running = nullptr;

void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
    Loop& l = *running;
    if (l.hooks && l.hooks->WatchingSentMessages()) l.watched = true;
    if (l.taken == 0) PostMessageW(l.modeless, kForModeless, 0, 0);
    if ((l.Enough() || GetTickCount() - l.start > 20000) && l.close) {
        auto close = std::move(l.close);
        close();
    }
}

BOOL CALLBACK EndBox(HWND w, LPARAM) {
    wchar_t cls[16] = {};
    GetClassNameW(w, cls, 16);
    if (std::wstring(cls) == L"#32770") EndDialog(w, IDOK);
    return TRUE;
}

INT_PTR CALLBACK DialogProc(HWND, UINT msg, WPARAM, LPARAM) {
    return msg == WM_INITDIALOG;
}

// A dialog template with no controls: the dialog manager's own loop, which sends WM_ENTERIDLE
// to its owner each time its queue runs empty.
struct EmptyDialog {
    DLGTEMPLATE t{WS_POPUP | WS_CAPTION | DS_MODALFRAME, 0, 0, 0, 0, 160, 60};
    WORD menu = 0, cls = 0, title = 0;
    WORD pad = 0;
};

class MessageLoopTest : public ::testing::TestWithParam<const char*> {};

TEST_P(MessageLoopTest, TheLoopRunsTheIdleHandlerAndThePreTranslateHook) {
    const std::string kind = GetParam();
    Window owner, modeless;
    ASSERT_TRUE(owner.Create(WindowClass{L"OrvUiLoopOwner"}, L"owner", WS_OVERLAPPEDWINDOW));
    ASSERT_TRUE(modeless.Create(WindowClass{L"OrvUiLoopModeless"}, L"modeless", WS_POPUP));
    Loop l;
    l.modeless = modeless.Handle();
    l.start = GetTickCount();
    running = &l;
    LoopHooksScope hooks(LoopHooks{[&](MSG& m) {
                                       if (m.hwnd != l.modeless || m.message != kForModeless)
                                           return false;
                                       ++l.taken;
                                       return true;
                                   },
                                   [&] { ++l.idles; }});
    l.hooks = &hooks;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, &Tick);
    ASSERT_NE(timer, 0u);
    if (kind == "modal form") {
        LoopForm form;
        l.close = [&] {
            form.EndModal(IDOK);
            PostMessageW(form.Handle(), WM_NULL, 0, 0);
        };
        SystemModalRunner runner;
        EXPECT_EQ(runner.Run(form, owner.Handle()), IDOK);
    } else if (kind == "message box") {
        l.close = [] { EnumThreadWindows(GetCurrentThreadId(), &EndBox, 0); };
        MessageBoxW(owner.Handle(), L"open while the hooks run", L"loop", MB_OK);
    } else {
        l.close = [] { EnumThreadWindows(GetCurrentThreadId(), &EndBox, 0); };
        EmptyDialog d;
        EXPECT_EQ(DialogBoxIndirectParamW(GetModuleHandleW(nullptr), &d.t, owner.Handle(),
                                          &DialogProc, 0),
                  IDOK);
    }
    KillTimer(nullptr, timer);
    running = nullptr;
    EXPECT_GE(l.idles, 5) << "the loop never ran the idle handler";
    EXPECT_GE(l.taken, 1) << "the loop never ran the pre-translate hook";
    // Only the system's loops need the hook; the program's own loop runs again now.
    EXPECT_EQ(l.watched, kind != "modal form");
    LoopIdle();
    EXPECT_FALSE(hooks.WatchingSentMessages()) << "the hook outlived the system's loop";
}

INSTANTIATE_TEST_SUITE_P(Loops, MessageLoopTest,
                         ::testing::Values("modal form", "message box", "dialog box"),
                         [](const auto& info) {
                             const std::string p = info.param;
                             return p == "modal form"    ? std::string("ModalRunner")
                                    : p == "message box" ? std::string("MessageBox")
                                                         : std::string("DialogBox");
                         });

// Windows add their own handlers beside the installed hooks: the newest is asked first, the
// hooks last, a message taken goes no further, and a handler gone (also one removed by another
// handler while the message is on its way) is not asked.
TEST(PreTranslateHandlers, NewestFirstThenTheHooksAndAHandlerGoneIsNotAsked) {
    std::string asked;
    LoopHooksScope hooks(LoopHooks{[&](MSG&) {
        asked += "hooks ";
        return false;
    }});
    std::optional<PreTranslateHandler> older, newer;
    bool newerTakes = false, newerRemovesOlder = false;
    older.emplace([&](MSG&) {
        asked += "older ";
        return false;
    });
    newer.emplace([&](MSG&) {
        asked += "newer ";
        if (newerRemovesOlder) older.reset();
        return newerTakes;
    });
    MSG msg{nullptr, WM_KEYDOWN, VK_F5, 0};
    EXPECT_FALSE(PreTranslate(msg));
    EXPECT_EQ(asked, "newer older hooks ");
    asked.clear();
    newerTakes = true;
    EXPECT_TRUE(PreTranslate(msg));
    EXPECT_EQ(asked, "newer ");
    asked.clear();
    newerTakes = false;
    newerRemovesOlder = true;
    EXPECT_FALSE(PreTranslate(msg));
    EXPECT_EQ(asked, "newer hooks ");
    asked.clear();
    newer.reset();
    EXPECT_FALSE(PreTranslate(msg));
    EXPECT_EQ(asked, "hooks ");
}

} // namespace
} // namespace orv::ui
