// The notification-area icon against a shell that records what it is sent: adding, changing
// only on a change, the tooltip cut, refresh and the shell's restart, animation, balloons and
// the mouse.
#include "resident/tray_test_support.h"
#include "ui/tray_icon_win.h"

#include <gtest/gtest.h>

#include <array>

namespace orv::test {
namespace {

// Exercises one tray icon object with a recorder in the shell's place, so what would reach the
// taskbar can be compared call by call. Each test changes the icon or sends messages to its
// window, then uses Take() to fetch and empty the recorded calls, so that every check sees just
// what happened since the last one. Through its accept function the recorder can also refuse
// calls, which plays a shell that is missing or has restarted.
struct TrayIconTest : ::testing::Test {
    void SetUp() override {
        ASSERT_TRUE(icon.Create());
        // Seven separate icons in different shades, so each frame has its own handle and the order
        // of an animation can be checked by comparing handles.
        for (size_t i = 0; i < frames.size(); ++i)
            frames[i] = SolidIcon(RGB(30 * i, 0, 0));
    }
    void TearDown() override {
        for (HICON f : frames)
            DestroyIcon(f);
        DestroyIcon(a);
        DestroyIcon(b);
    }
    RecordingShell shell;
    // Holds a pointer to the shell above it, which is declared first and so is destroyed after the
    // icon.
    ui::TrayIcon icon{&shell};
    HICON a = SolidIcon(RGB(0, 0, 255));
    HICON b = SolidIcon(RGB(0, 255, 0));
    std::array<HICON, 7> frames{};
};

TEST_F(TrayIconTest, IsAddedWhenShownChangedOnlyOnAChangeAndDeletedWhenHidden) {
    icon.SetIcon(a);
    icon.SetTip("起動中 - Orvane");
    EXPECT_TRUE(shell.Take().empty()) << "nothing is sent before the icon is shown";

    icon.SetVisible(true);
    std::vector<NotifyCall> c = shell.Take();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].message, DWORD(NIM_ADD));
    EXPECT_EQ(c[0].flags, UINT(NIF_MESSAGE | NIF_ICON | NIF_TIP));
    EXPECT_EQ(c[0].callback, 1224u);
    EXPECT_EQ(c[0].window, icon.Handle());
    EXPECT_EQ(c[0].icon, a);
    EXPECT_EQ(c[0].tip, "起動中 - Orvane");
    // Kept for the later checks: changes and the removal must name the same id, or the shell would
    // not find the icon.
    const UINT id = c[0].id;

    icon.SetTip("起動中 - Orvane");
    icon.SetIcon(a);
    EXPECT_TRUE(shell.Take().empty()) << "an unchanged tip or image is not sent again";

    icon.SetTip("手動実行モードで待機中です - Orvane");
    icon.SetIcon(b);
    c = shell.Take();
    // The tip and the image go out as two calls, each flagged with just the part that changed.
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].message, DWORD(NIM_MODIFY));
    EXPECT_EQ(c[0].flags, UINT(NIF_TIP));
    EXPECT_EQ(c[0].tip, "手動実行モードで待機中です - Orvane");
    EXPECT_EQ(c[1].flags, UINT(NIF_ICON));
    EXPECT_EQ(c[1].icon, b);
    EXPECT_EQ(c[1].id, id);

    icon.SetVisible(false);
    c = shell.Take();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].message, DWORD(NIM_DELETE));
    EXPECT_EQ(c[0].id, id);
    icon.SetTip("x");
    icon.Refresh();
    EXPECT_TRUE(shell.Take().empty()) << "a hidden icon sends nothing";

    // Shown again: the shell gets what changed while it was hidden.
    icon.SetVisible(true);
    c = shell.Take();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].message, DWORD(NIM_ADD));
    EXPECT_EQ(c[0].tip, "x");
    EXPECT_EQ(c[0].icon, b);

    // Two icons of one process never share an identifier.
    ui::TrayIcon other(&shell);
    ASSERT_TRUE(other.Create());
    other.SetVisible(true);
    c = shell.Take();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_NE(c[0].id, id);
}

TEST_F(TrayIconTest, TheTipSentIsCutTo62Characters) {
    std::string tip;
    for (int i = 0; i < 70; ++i)
        tip += "実";
    icon.SetVisible(true);
    icon.SetTip(tip);
    std::vector<NotifyCall> c = shell.Take();
    // The first call is the add from SetVisible, the second the change of the tip.
    ASSERT_EQ(c.size(), 2u);
    // Measured on the wide text, so the limit counts UTF-16 units and not the bytes of the narrow
    // string: 70 are given, 62 are sent.
    EXPECT_EQ(Wide(c[1].tip).size(), 62u);
    EXPECT_EQ(icon.Tip(), c[1].tip);
    // The same long text again is no change.
    icon.SetTip(tip);
    // This works because the text is cut before it is compared; the full 70 characters would
    // differ from the stored 62 each time.
    EXPECT_TRUE(shell.Take().empty());
}

TEST_F(TrayIconTest, RefreshAddsTheIconAgainWhenTheShellHasLostIt) {
    icon.SetIcon(a);
    icon.SetVisible(true);
    shell.Take();
    icon.Refresh();
    std::vector<NotifyCall> c = shell.Take();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].message, DWORD(NIM_MODIFY));
    // A refresh sends everything, not just a changed part, though nothing has changed since the
    // icon was added.
    EXPECT_EQ(c[0].flags, UINT(NIF_MESSAGE | NIF_ICON | NIF_TIP));

    // A restarted shell refuses to modify an icon it does not know.
    shell.accept = [](DWORD m) { return m != NIM_MODIFY; };
    icon.Refresh();
    c = shell.Take();
    // The refused change is recorded too, and the refusal is what makes the icon fall back to an
    // add.
    ASSERT_EQ(c.size(), 2u);
    EXPECT_EQ(c[0].message, DWORD(NIM_MODIFY));
    EXPECT_EQ(c[1].message, DWORD(NIM_ADD));
    EXPECT_EQ(c[1].icon, a);
}

TEST_F(TrayIconTest, AnIconRefusedAtItsStartIsAddedByTheNextRefresh) {
    shell.accept = [](DWORD) { return false; }; // no shell yet
    icon.SetVisible(true);
    // Visible() tells what was asked for, not what the shell accepted, and that is why a later
    // refresh still tries.
    EXPECT_TRUE(icon.Visible());
    EXPECT_EQ(shell.Take().size(), 1u);
    icon.SetTip("t");
    EXPECT_TRUE(shell.Take().empty()) << "nothing is modified that was never added";
    shell.accept = nullptr;
    icon.Refresh();
    std::vector<NotifyCall> c = shell.Take();
    // A single add with no change before it: the icon knows that it was never accepted, unlike one
    // that the shell has lost.
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].message, DWORD(NIM_ADD));
    EXPECT_EQ(c[0].tip, "t");
}

TEST_F(TrayIconTest, TaskbarCreatedAddsAVisibleIconAgain) {
    // The broadcast reaches top-level windows only: the icon's window is one.
    EXPECT_EQ(GetAncestor(icon.Handle(), GA_PARENT), GetDesktopWindow());
    // Windows gives the same number to all who register the same text, so the test and the icon
    // must agree on it.
    const UINT taskbarCreated = RegisterWindowMessageW(L"TaskbarCreated");
    EXPECT_EQ(ui::TrayIcon::TaskbarCreatedMessage(), taskbarCreated);

    SendMessageW(icon.Handle(), taskbarCreated, 0, 0);
    EXPECT_TRUE(shell.Take().empty()) << "a hidden icon stays away";

    icon.SetIcon(a);
    icon.SetTip("自動実行モードで待機中です - Orvane");
    icon.SetVisible(true);
    shell.Take();
    SendMessageW(icon.Handle(), taskbarCreated, 0, 0);
    std::vector<NotifyCall> c = shell.Take();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].message, DWORD(NIM_ADD));
    EXPECT_EQ(c[0].icon, a);
    EXPECT_EQ(c[0].tip, "自動実行モードで待機中です - Orvane");
}

TEST_F(TrayIconTest, AnimationShowsTheFramesInTurnAndPutsTheImageBack) {
    icon.SetIcon(a);
    icon.SetVisible(true);
    shell.Take();
    std::vector<HICON> shown;
    // Empties the recorder and adds the images it was sent to the list, leaving out calls that
    // change something else.
    auto collect = [&] {
        for (const NotifyCall& c : shell.Take())
            if (c.message == NIM_MODIFY && (c.flags & NIF_ICON)) shown.push_back(c.icon);
    };
    icon.StartAnimation({frames.begin(), frames.end()}, 100);
    EXPECT_TRUE(icon.Animating());
    collect();
    ASSERT_EQ(shown.size(), 1u) << "the first frame is shown at once";
    EXPECT_EQ(shown[0], frames[0]);
    // A new image during the animation waits for its end.
    icon.SetIcon(b);
    // Queued again while it runs: the animation goes on, it does not start over.
    icon.StartAnimation({frames.begin(), frames.end()}, 100);
    ASSERT_TRUE(PumpUntil(
        [&] {
            collect();
            return shown.size() >= 10;
        },
        20000));
    // Ten frames go past the end of the seven: shown[7] must be frames[0] again. Had the second
    // StartAnimation begun anew, the first frame would have come back too early.
    for (size_t i = 0; i < 10; ++i)
        EXPECT_EQ(shown[i], frames[i % 7]) << "frame " << i;

    icon.StopAnimation();
    EXPECT_FALSE(icon.Animating());
    shown.clear();
    collect();
    // The stop sends one image, and it is b, set while the animation ran, not the image a from
    // before it.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], b);
    EXPECT_EQ(icon.ShownIcon(), b);
    // More than three intervals of 100 ms, enough for a timer left running to show itself.
    PumpUntil([] { return false; }, 350);
    collect();
    EXPECT_EQ(shown.size(), 1u) << "no frame after the stop";
}

TEST_F(TrayIconTest, ABalloonNeedsTheIconAndCarriesItsTexts) {
    // Refused while the icon is hidden, because a balloon is sent as a change to an icon the shell
    // already has.
    EXPECT_FALSE(icon.ShowBalloon("t", "x", NIIF_WARNING));
    EXPECT_TRUE(shell.Take().empty());
    icon.SetVisible(true);
    shell.Take();
    EXPECT_TRUE(icon.ShowBalloon("Orvane 実行エラー", "[日次] の実行で 1 件の失敗がありました",
                                 NIIF_WARNING));
    std::vector<NotifyCall> c = shell.Take();
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].message, DWORD(NIM_MODIFY));
    // Nothing but the balloon is flagged, so the tip and the image stay as they are.
    EXPECT_EQ(c[0].flags, UINT(NIF_INFO));
    EXPECT_EQ(c[0].infoTitle, "Orvane 実行エラー");
    EXPECT_EQ(c[0].info, "[日次] の実行で 1 件の失敗がありました");
    EXPECT_EQ(c[0].infoFlags, DWORD(NIIF_WARNING));
}

TEST_F(TrayIconTest, TheMouseOnTheIconBecomesItsEvents) {
    std::vector<std::string> events;
    icon.OnMouseMove = [&] { events.push_back("move"); };
    icon.OnLeftButtonDown = [&](POINT) { events.push_back("left"); };
    icon.OnRightButtonDown = [&](POINT) { events.push_back("right"); };
    icon.OnDblClick = [&] { events.push_back("double"); };
    icon.OnCommand = [&](UINT id) { events.push_back("command " + std::to_string(id)); };
    // The mouse message travels in the last parameter of the callback message. Five are sent and
    // four events come back, since releasing the left button has none.
    for (UINT m : {WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_RBUTTONDOWN, WM_LBUTTONDBLCLK})
        SendMessageW(icon.Handle(), ui::TrayIcon::kCallbackMessage, 0, m);
    // The low word is the id of the command and the high word 0 marks a menu choice, so OnCommand
    // gets 105.
    SendMessageW(icon.Handle(), WM_COMMAND, MAKEWPARAM(105, 0), 0);
    EXPECT_EQ(events, (std::vector<std::string>{"move", "left", "right", "double", "command 105"}));
}

} // namespace
} // namespace orv::test
