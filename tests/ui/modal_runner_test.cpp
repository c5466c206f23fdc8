// Modal forms under both runners: the real nested loop, and the script of tests.
#include "ui/font_win.h"
#include "ui/modal_runner_win.h"
#include "ui/window_win.h"

#include <gtest/gtest.h>

namespace orv::ui {
namespace {

// Stands for a click on OK that can be posted, so that it is handled inside the runner's loop.
const UINT kOkClick = WM_APP + 10;

// The form both runners are tried on: a real window that also notes, at the moment OK is handled,
// whether its owner was disabled.
class SmallForm : public Window, public ModalForm {
  public:
    bool ownerDisabledWhileRunning = false;
    HWND owner = nullptr;
    bool OpenModal(HWND o) override {
        owner = o;
        // An existing window is kept when the form is opened again, so a test can open it, post to
        // it and then run it, or run the same form several times.
        if (!Handle() && !Create(WindowClass{L"OrvUiTestModal"}, L"modal", WS_POPUP | WS_CAPTION, 0,
                                 {0, 0, 200, 100}, o))
            return false;
        ShowWindow(Handle(), SW_SHOWNA);
        return true;
    }
    HWND FormHandle() const override { return Handle(); }
    void btnOkClick() {
        // Must be read before EndModal, while the form still counts as running.
        ownerDisabledWhileRunning = owner && !IsWindowEnabled(owner);
        EndModal(IDOK);
    }

  protected:
    LRESULT OnMessage(UINT msg, WPARAM w, LPARAM l) override {
        if (msg == kOkClick) {
            btnOkClick();
            return 0;
        }
        return Default(msg, w, l);
    }
};

class Owner : public Window {};

TEST(SystemModalRunner, RunsTheFormToItsEndWithTheOwnerDisabled) {
    Owner owner;
    ASSERT_TRUE(owner.Create(WindowClass{L"OrvUiTestOwner"}, L"owner", WS_OVERLAPPEDWINDOW));
    SmallForm form;
    ASSERT_TRUE(form.OpenModal(owner.Handle()));
    // Posted rather than sent: a sent message would run btnOkClick at once, before the runner has
    // disabled the owner.
    PostMessageW(form.Handle(), kOkClick, 0, 0); // the "user" presses OK inside the loop
    SystemModalRunner runner;
    EXPECT_EQ(runner.Run(form, owner.Handle()), IDOK);
    EXPECT_TRUE(form.ownerDisabledWhileRunning);
    // Once the run is over the owner takes input again, and the form is hidden.
    EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
    EXPECT_FALSE(IsWindowVisible(form.Handle()));
}

TEST(SystemModalRunner, AFormDestroyedWhileRunningEndsAsCancelled) {
    SmallForm form;
    ASSERT_TRUE(form.OpenModal(nullptr));
    // SmallForm does not handle WM_CLOSE, so the default handling destroys the window without any
    // EndModal. The loop has to notice that and still return.
    PostMessageW(form.Handle(), WM_CLOSE, 0, 0);
    SystemModalRunner runner;
    EXPECT_EQ(runner.Run(form, nullptr), IDCANCEL);
}

TEST(ScriptedModalRunner, RunsEachStepAgainstTheFormAndEndsItWithTheChosenResult) {
    ScriptedModalRunner runner;
    // The first step ends the form itself, so its IDOK wins over the scripted IDCANCEL. The second
    // only looks at the window, so the scripted IDNO ends it.
    runner.Expect([](ModalForm& f) { static_cast<SmallForm&>(f).btnOkClick(); }, IDCANCEL)
        .Expect([](ModalForm& f) { EXPECT_TRUE(IsWindow(f.FormHandle())); }, IDNO);
    SmallForm form;
    EXPECT_EQ(runner.Run(form, nullptr), IDOK); // the handler ended it itself
    EXPECT_EQ(runner.Run(form, nullptr), IDNO);
    EXPECT_EQ(runner.Verdict(), "");
    // Both steps are used up, so this run has none left: it comes back as cancelled and is
    // recorded as a failure.
    EXPECT_EQ(runner.Run(form, nullptr), IDCANCEL);
    EXPECT_TRUE(runner.Failed());
    EXPECT_NE(runner.Verdict().find("beyond the script"), std::string::npos);
}

TEST(ScriptedModalRunner, AStepNeverRunShowsInTheVerdict) {
    ScriptedModalRunner runner;
    // A step may have no action, only a result. Left unused, it must still spoil the verdict.
    runner.Expect(nullptr, IDOK);
    EXPECT_NE(runner.Verdict(), "");
}

// The test prefix substitutes the IPA fonts for the face; a face that is absent falls back.
TEST(FormFont, TheFormFaceResolvesAndScalesWithTheDpi) {
    platform::UniqueFont at96 = CreateFormFont(96);
    ASSERT_TRUE(at96);
    EXPECT_EQ(RealFace(at96.Get()), L"MS UI Gothic");
    LOGFONTW lf96{}, lf144{};
    GetObjectW(at96.Get(), sizeof lf96, &lf96);
    platform::UniqueFont at144 = CreateFormFont(144);
    GetObjectW(at144.Get(), sizeof lf144, &lf144);
    EXPECT_EQ(lf96.lfHeight, -12);
    EXPECT_EQ(lf144.lfHeight, -18);
}

} // namespace
} // namespace orv::ui
