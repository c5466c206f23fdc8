// The window layer under Wine: binding, dispatch, failures caught per handler, hidden
// top-level windows that get broadcasts, and timers that die with their owner object.
#include "ui/timer_win.h"
#include "ui/window_win.h"

#include "common/win_text_win.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace orv::ui {
namespace {

struct RecordingSink : ErrorSink {
    struct Entry {
        int code;
        std::string message;
    };
    std::vector<Entry> entries;
    void Report(int code, const std::string& message) override {
        entries.push_back({code, message});
    }
};

const UINT kThrow = WM_APP + 1;
const UINT kEcho = WM_APP + 2;
const UINT kThrowPlain = WM_APP + 3;

class Probe : public Window {
  public:
    std::vector<UINT> seen;
    std::vector<UINT_PTR> timers;
    HWND handleAtCreate = nullptr;
    bool destroyed = false;
    UINT broadcast = 0;
    int broadcasts = 0;

  protected:
    // The message is noted before anything can throw, so seen also holds the messages whose
    // handling failed. The two throwing messages and kEcho do not reach Default; kEcho doubles its
    // wParam, 21 giving 42, which shows that the result comes back through Send.
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override {
        seen.push_back(msg);
        if (msg == WM_CREATE) handleAtCreate = Handle();
        if (msg == kThrow) throw std::system_error(ERROR_ACCESS_DENIED, std::system_category());
        if (msg == kThrowPlain) throw std::runtime_error("handler failed");
        if (msg == kEcho) return static_cast<LRESULT>(wParam) * 2;
        if (msg == WM_TIMER) timers.push_back(wParam);
        // broadcast stays 0 in tests that do not set it, and 0 is also the number of WM_NULL; the
        // first condition keeps such messages out of the count.
        if (broadcast && msg == broadcast) ++broadcasts;
        return Default(msg, wParam, lParam);
    }
    int HandlerCode(UINT msg, WPARAM, LPARAM) const override { return msg == kThrow ? 2480 : 2157; }
    void OnDestroyed() override { destroyed = true; }
};

const WindowClass kProbeClass{L"OrvUiTestProbe"};

// Dispatches this thread's messages until `done` holds; false after a generous guard time.
template <class Done> bool PumpUntil(Done&& done, DWORD ms = 20000) {
    const DWORD start = GetTickCount();
    for (;;) {
        MSG m;
        while (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&m);
        if (done()) return true;
        if (GetTickCount() - start >= ms) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

TEST(Window, BindsOnCreationAndDispatchesToTheObject) {
    Probe w;
    ASSERT_TRUE(w.Create(kProbeClass, L"probe", WS_OVERLAPPEDWINDOW)) << GetLastError();
    EXPECT_EQ(w.handleAtCreate, w.Handle());
    EXPECT_EQ(w.Send(kEcho, 21), 42);
    // An overlapped window can get WM_GETMINMAXINFO before WM_NCCREATE. The object is expected to
    // see WM_NCCREATE first, so nothing from before that message may reach it.
    EXPECT_EQ(w.seen.front(), static_cast<UINT>(WM_NCCREATE));
    EXPECT_FALSE(IsWindowVisible(w.Handle()));
    // A second object of the same class gets its own messages.
    Probe other;
    ASSERT_TRUE(other.Create(kProbeClass, L"other", WS_OVERLAPPEDWINDOW));
    size_t before = w.seen.size();
    other.Send(kEcho, 1);
    EXPECT_EQ(w.seen.size(), before);
}

TEST(Window, AFailingHandlerReportsItsCodeWithTheSystemTextAndTheWindowGoesOn) {
    RecordingSink sink;
    Probe w;
    w.SetErrorSink(&sink);
    ASSERT_TRUE(w.Create(kProbeClass, L"probe", WS_OVERLAPPEDWINDOW));
    w.Send(kThrow);
    ASSERT_EQ(sink.entries.size(), 1u);
    EXPECT_EQ(sink.entries[0].code, 2480);
    EXPECT_EQ(sink.entries[0].message, SystemErrorText(ERROR_ACCESS_DENIED));
    EXPECT_FALSE(sink.entries[0].message.empty());
    EXPECT_EQ(w.Send(kEcho, 5), 10);
    w.Send(kThrowPlain);
    ASSERT_EQ(sink.entries.size(), 2u);
    EXPECT_EQ(sink.entries[1].code, 2157);
    // Without a sink the failure is dropped, not thrown into the system.
    w.SetErrorSink(nullptr);
    w.Send(kThrow);
    EXPECT_EQ(w.Send(kEcho, 1), 2);
}

TEST(Window, DestroyedFromOutsideTheObjectForgetsItsHandle) {
    Probe w;
    ASSERT_TRUE(w.Create(kProbeClass, L"probe", WS_OVERLAPPEDWINDOW));
    HWND h = w.Handle();
    DestroyWindow(h);
    EXPECT_TRUE(w.destroyed);
    EXPECT_EQ(w.Handle(), nullptr);
    EXPECT_FALSE(IsWindow(h));
}

TEST(Window, TheObjectDestroysItsWindow) {
    HWND h;
    {
        Probe w;
        ASSERT_TRUE(w.Create(kProbeClass, L"probe", WS_OVERLAPPEDWINDOW));
        h = w.Handle();
    }
    EXPECT_FALSE(IsWindow(h));
}

// The resident program's hidden window must hear session-end and other broadcasts, which a
// message-only window would not.
TEST(Window, AHiddenTopLevelWindowReceivesBroadcasts) {
    Probe w;
    // Registered before Create, and with the process id in its name, so that a broadcast from
    // another run of the test has another number and does not spoil the count of 1.
    w.broadcast = RegisterWindowMessageW(
        (L"OrvUiTestBroadcast" + std::to_wstring(GetCurrentProcessId())).c_str());
    ASSERT_TRUE(w.Create(kProbeClass, L"hidden", WS_OVERLAPPEDWINDOW));
    ASSERT_FALSE(IsWindowVisible(w.Handle()));
    DWORD_PTR result = 0;
    // The timeout applies to each window the broadcast reaches, and a hung one is not waited for.
    // w belongs to this thread, so its handler runs inside this call and the count can be checked
    // without a Pump.
    SendMessageTimeoutW(HWND_BROADCAST, w.broadcast, 0, 0, SMTO_ABORTIFHUNG, 2000, &result);
    EXPECT_EQ(w.broadcasts, 1);
}

TEST(Timer, FiresWithItsIdAndStopsWhenTheObjectGoes) {
    Probe w;
    ASSERT_TRUE(w.Create(kProbeClass, L"timer", WS_OVERLAPPEDWINDOW));
    {
        Timer t;
        ASSERT_TRUE(t.Start(w.Handle(), 77, 20));
        EXPECT_TRUE(t.Running());
        ASSERT_TRUE(PumpUntil([&] { return w.timers.size() >= 2; }));
    }
    for (auto id : w.timers)
        EXPECT_EQ(id, 77u);
    const size_t fired = w.timers.size();
    // A timer started after it went, three of its periods long: had it lived on, it would
    // have fired again before this one.
    Timer marker;
    ASSERT_TRUE(marker.Start(w.Handle(), 78, 60));
    ASSERT_TRUE(PumpUntil([&] { return w.timers.back() == 78u; }));
    EXPECT_EQ(w.timers.size(), fired + 1);
}

TEST(Timer, OutlivingItsWindowIsHarmless) {
    Timer t;
    {
        Probe w;
        ASSERT_TRUE(w.Create(kProbeClass, L"timer", WS_OVERLAPPEDWINDOW));
        ASSERT_TRUE(t.Start(w.Handle(), 3, 20));
    }
    // The window has taken its timer with it, so Stop acts on one that is already gone; it still
    // has to leave Running false.
    t.Stop();
    EXPECT_FALSE(t.Running());
}

} // namespace
} // namespace orv::ui
