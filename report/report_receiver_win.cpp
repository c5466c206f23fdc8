/*
 * Turns the engine's window messages into callback calls with their texts already read. Windows
 * hands each report to WindowProc, which finds its ReportWindow through the window's user data,
 * has TakeReportTexts swap mailbox keys for texts, then runs the callback. Taking a text consumes
 * its key, so each message must pass through TakeReportTexts once. After file reports the thread
 * may sleep briefly, so that the following ones gather.
 */
#include "report/report_receiver_win.h"

#include "report/mailbox.h"
#include "report/report_messages.h"

namespace orv {

ReportMessage TakeReportTexts(MailboxReader& mailbox, unsigned message, WPARAM wParam,
                              LPARAM lParam) {
    ReportMessage m;
    m.message = message;
    // Both parameters are cut to 32 bits and sign-extended: the sender widens wParam without a
    // sign, so a -1 arrives as 0xFFFFFFFF and becomes -1 again here.
    m.wParam = static_cast<int64_t>(static_cast<int32_t>(wParam));
    m.lParam = static_cast<int64_t>(static_cast<int32_t>(lParam));
    auto take = [&](int64_t key) {
        m.hasText = true;
        return mailbox.Take(static_cast<int>(key));
    };
    switch (message) {
    case UM_PROJECTSTART:
        m.text = take(m.wParam);
        m.text2 = take(m.lParam);
        break;
    case UM_ITEMSTEP:
        if (m.wParam == kStepItemBegin || m.wParam == kStepRegistry) m.text = take(m.lParam);
        break;
    case UM_FILEBEGIN:
        m.text = take(m.lParam);
        break;
    case UM_FILEEND:
        m.text = take(m.wParam);
        break;
    case UM_PROJECTEND:
        // A failure's reason, when the engine gave one.
        if (m.lParam != 0) m.text = take(m.lParam);
        break;
    default:
        break;
    }
    return m;
}

namespace {
constexpr wchar_t kClassName[] = L"OrvaneReportWindow";

ATOM RegisterOnce() {
    // The static runs the registration once per process; later windows reuse the class.
    static ATOM atom = [] {
        WNDCLASSEXW wc{sizeof wc};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = kClassName;
        return RegisterClassExW(&wc);
    }();
    return atom;
}
} // namespace

ReportWindow::ReportWindow(std::string iniPath, Callback callback)
    : mailbox_(std::move(iniPath)), callback_(std::move(callback)) {
    RegisterOnce();
    hwnd_ = CreateWindowExW(0, kClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            GetModuleHandleW(nullptr), nullptr);
    if (hwnd_) {
        // The pointer is stored before the procedure is swapped in. Until then DefWindowProcW
        // handles the messages of creation, so WindowProc doesn't meet a window without its
        // object.
        SetWindowLongPtrW(hwnd_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
        SetWindowLongPtrW(hwnd_, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&WindowProc));
    }
}

ReportWindow::~ReportWindow() {
    if (hwnd_) DestroyWindow(hwnd_);
}

void ReportWindow::Rest(std::chrono::steady_clock::duration handled) {
    // The engine does not wait for a file report: the ones it sends during a rest are taken
    // together after it, instead of each waking this thread on its own (under Wine every
    // wake-up is several requests to the server that the engine's copies wait on too).
    using Clock = std::chrono::steady_clock;
    busy_ += handled;
    const Clock::time_point now = Clock::now();
    if (now - lastRest_ < kRestEvery) return;
    // Behind means over nine tenths of the time since the last rest went into handling. With 12 ms
    // elapsed, 11 ms busy gives 110 > 108 and no sleep; 10 ms gives 100 and a sleep of 5 ms.
    const bool behind = busy_ * 10 > (now - lastRest_) * 9;
    busy_ = {};
    if (!behind) Sleep(static_cast<DWORD>(kRest.count()));
    // Read again after the sleep, so the sleep itself doesn't count towards the next interval.
    lastRest_ = Clock::now();
}

LRESULT CALLBACK ReportWindow::WindowProc(HWND hwnd, UINT msg, WPARAM wp, LPARAM lp) {
    auto* self = reinterpret_cast<ReportWindow*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    switch (msg) {
    case UM_PROJECTSTART:
    case UM_RUNMODE:
    case UM_ITEMSTEP:
    case UM_FILEBEGIN:
    case UM_FILEEND:
    case UM_PROJECTEND:
    case UM_COPYPLAN:
    case UM_COPYDONE:
        if (self && self->callback_) {
            try {
                const auto start = std::chrono::steady_clock::now();
                ReportMessage m = TakeReportTexts(self->mailbox_, msg, wp, lp);
                // Deletes the keys still batched in the reader before the callback learns that the
                // run has ended.
                if (msg == UM_PROJECTEND) self->mailbox_.Flush();
                self->callback_(m);
                if (msg == UM_FILEBEGIN || msg == UM_FILEEND)
                    self->Rest(std::chrono::steady_clock::now() - start);
            } catch (...) {
                // Nothing may escape into the engine's SendMessage.
            }
        }
        return 0;
    default:
        return DefWindowProcW(hwnd, msg, wp, lp);
    }
}

} // namespace orv
