#include "report/report_messages.h"
#include "report/report_sender_win.h"

#include "common/file_io.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <thread>
#include <vector>

namespace orv {
namespace {

// A receiver on a thread of its own, as the resident program's window is in its own process:
// it records every message, how it was sent, and how far the sender had got meanwhile.
struct Receiver {
    struct Seen {
        unsigned message;
        WPARAM wParam;
        bool notified; // queued without the sender waiting
        long ahead;    // sends the sender had finished beyond this one
    };
    std::vector<Seen> seen;
    std::atomic<long> sent{0}; // sends that have returned, counted by the sender
    std::atomic<long> handled{0};
    HWND hwnd = nullptr;
    std::thread thread;

    Receiver() {
        HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        thread = std::thread([this, ready] {
            hwnd = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                   nullptr, nullptr);
            SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
            SetWindowLongPtrW(hwnd, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc));
            SetEvent(ready);
            MSG msg;
            while (GetMessageW(&msg, nullptr, 0, 0) > 0)
                DispatchMessageW(&msg);
            DestroyWindow(hwnd);
        });
        WaitForSingleObject(ready, INFINITE);
        CloseHandle(ready);
    }
    ~Receiver() {
        PostMessageW(hwnd, WM_QUIT, 0, 0);
        thread.join();
    }

    static LRESULT CALLBACK Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
        auto* self = reinterpret_cast<Receiver*>(GetWindowLongPtrW(h, GWLP_USERDATA));
        if (m < UM_PROJECTSTART || m > UM_PROJECTEND) return DefWindowProcW(h, m, w, l);
        const DWORD how = InSendMessageEx(nullptr);
        const long index = self->handled.load();
        self->seen.push_back({m, w, (how & ISMEX_NOTIFY) != 0, self->sent.load() - index});
        // A slow receiver now and then, so that the sender's queue really fills up.
        if (index % 97 == 0) Sleep(5);
        self->handled.fetch_add(1);
        return 0;
    }
};

TEST(ReportSender, FileReportsRunAheadBoundedAndInOrderTheRestWaits) {
    test::TempDir dir;
    Receiver receiver;
    ReportSender sender(reinterpret_cast<uintptr_t>(receiver.hwnd), dir / "Orvane.ini");

    struct Sent {
        unsigned message;
        WPARAM wParam;
    };
    std::vector<Sent> order;
    auto send = [&](unsigned message, int64_t w) {
        order.push_back({message, static_cast<WPARAM>(w)});
        sender.Send(message, w, 0);
        receiver.sent.fetch_add(1);
    };
    send(UM_PROJECTSTART, 0);
    send(UM_RUNMODE, 0);
    for (int step = 0; step < 2; ++step) {
        send(UM_ITEMSTEP, kStepCopying);
        for (int i = 1; i <= 1000; ++i) {
            send(UM_FILEBEGIN, i);
            send(UM_FILEEND, 0);
        }
        // A synchronous report returns only after everything before it was handled.
        send(UM_ITEMSTEP, kStepRemoving);
        EXPECT_EQ(receiver.handled.load(), static_cast<long>(order.size()));
    }
    send(UM_PROJECTEND, 0);
    EXPECT_EQ(receiver.handled.load(), static_cast<long>(order.size()));

    ASSERT_EQ(receiver.seen.size(), order.size());
    size_t notified = 0;
    long farthest = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const auto& s = receiver.seen[i];
        ASSERT_EQ(s.message, order[i].message) << "report " << i << " out of order";
        ASSERT_EQ(s.wParam, order[i].wParam) << "report " << i;
        const bool fileReport = s.message == UM_FILEBEGIN || s.message == UM_FILEEND;
        if (!fileReport) {
            EXPECT_FALSE(s.notified) << "report " << i << " did not wait";
        }
        notified += s.notified;
        farthest = std::max(farthest, s.ahead);
    }
    // Nearly every file report was queued, and the sender never got further ahead than allowed.
    EXPECT_GT(notified, 3900u);
    EXPECT_LE(farthest, static_cast<long>(ReportSender::kFileReportsAhead));
    EXPECT_GT(farthest, 1); // it did run ahead
}

TEST(ReportSender, AWindowThatIsGoneCostsNoWait) {
    test::TempDir dir;
    HWND gone = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr,
                                nullptr);
    DestroyWindow(gone);
    ReportSender sender(reinterpret_cast<uintptr_t>(gone), dir / "Orvane.ini");
    EXPECT_EQ(sender.Store("C:\\a.txt"), 0); // nothing stored for no one
    for (int i = 0; i < 500; ++i)
        sender.Send(i % 2 ? UM_FILEEND : UM_FILEBEGIN, i, 0);
    sender.Send(UM_PROJECTEND, 0, 0);
    EXPECT_FALSE(io::FileExists(dir / "Orvane.ini"));
}

} // namespace
} // namespace orv
