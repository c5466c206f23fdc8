// The help route: the page of the control WM_HELP names, from the control's own help number,
// else of its nearest parent with one, else the window's page; and F1 pressed in a control
// reaches its window as WM_HELP naming that control.
#include "ui/controls_win.h"
#include "ui/help_route_win.h"
#include "ui/message_loop_win.h"
#include "ui/window_win.h"

#include <gtest/gtest.h>

#include <vector>

namespace orv::ui {
namespace {

constexpr unsigned kWindowPage = 70;

class HelpForm : public Window {
  public:
    std::vector<unsigned> pages;

  protected:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_HELP) {
            pages.push_back(
                HelpPageFor(Handle(), *reinterpret_cast<const HELPINFO*>(lParam), kWindowPage));
            return TRUE;
        }
        return Window::OnMessage(msg, wParam, lParam);
    }
};

TEST(HelpRoute, TheControlsOwnPageElseItsParentsElseTheWindows) {
    HelpForm form;
    ASSERT_TRUE(form.Create(WindowClass{L"OrvUiHelpForm"}, L"help", WS_OVERLAPPEDWINDOW));
    Button withPage, without;
    ASSERT_TRUE(withPage.CreateKind(form.Handle(), ControlKind::Button, 11, {0, 0, 50, 20}, L"a"));
    ASSERT_TRUE(without.CreateKind(form.Handle(), ControlKind::Button, 12, {0, 30, 50, 20}, L"b"));
    withPage.SetHelpContext(42);
    // A window inside a control with a page (an edit inside a combo box): the control's page.
    HWND inner = CreateWindowExW(0, L"EDIT", L"", WS_CHILD, 0, 0, 10, 10, withPage.Handle(),
                                 nullptr, nullptr, nullptr);
    HWND stranger = CreateWindowExW(0, L"EDIT", L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    nullptr, nullptr);
    SetWindowContextHelpId(stranger, 99);
    struct Case {
        const char* name;
        HWND item;
        int type;
        unsigned page;
    } const cases[] = {
        {"a control with its page", withPage.Handle(), HELPINFO_WINDOW, 42},
        {"a window inside it", inner, HELPINFO_WINDOW, 42},
        {"a control without", without.Handle(), HELPINFO_WINDOW, kWindowPage},
        {"the window itself", form.Handle(), HELPINFO_WINDOW, kWindowPage},
        {"another program window", stranger, HELPINFO_WINDOW, kWindowPage},
        {"a menu entry", nullptr, HELPINFO_MENUITEM, kWindowPage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HELPINFO info{};
        info.cbSize = sizeof info;
        info.iContextType = c.type;
        info.hItemHandle = c.item;
        EXPECT_EQ(HelpPageFor(form.Handle(), info, kWindowPage), c.page);
    }
    // F1 pressed in each control, through a loop that runs the help key.
    PreTranslateHandler keys([](MSG& m) { return HelpKey(m); });
    ShowWindow(form.Handle(), SW_SHOW);
    for (HWND control : {withPage.Handle(), without.Handle()}) {
        SetFocus(control);
        PostMessageW(control, WM_KEYDOWN, VK_F1, 1);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            if (!PreTranslate(msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
    }
    EXPECT_EQ(form.pages, (std::vector<unsigned>{42, kWindowPage}));
    DestroyWindow(stranger);
}

} // namespace
} // namespace orv::ui
