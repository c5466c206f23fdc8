#include "ui/dialog_win.h"

#include "common/last_error_win.h"
#include "common/win_text_win.h"
#include "strings/orvane_string.h"
#include "ui/dpi_win.h"
#include "ui/font_win.h"

#include <commctrl.h>

#include <cwctype>
#include <system_error>
#include <vector>

namespace orv::ui {

namespace {

bool IsField(HWND w) {
    const LONG style = GetWindowLongW(w, GWL_STYLE);
    return (style & WS_TABSTOP) && IsWindowVisible(w) && IsWindowEnabled(w);
}

// The access key a caption marks ("前へ(&B)": B), in upper case; 0 for none.
wchar_t AccessKeyOf(HWND w) {
    wchar_t text[256]{};
    GetWindowTextW(w, text, 256);
    for (const wchar_t* c = text; c[0] && c[1]; ++c) {
        if (c[0] != L'&') continue;
        if (c[1] == L'&') {
            ++c;
            continue;
        }
        return static_cast<wchar_t>(towupper(c[1]));
    }
    return 0;
}

bool IsLabel(HWND w) {
    wchar_t cls[16]{};
    GetClassNameW(w, cls, 16);
    return _wcsicmp(cls, L"Static") == 0 && !(GetWindowLongW(w, GWL_STYLE) & SS_NOPREFIX);
}

bool IsButtonWithKey(HWND w) {
    wchar_t cls[16]{};
    GetClassNameW(w, cls, 16);
    return _wcsicmp(cls, L"Button") == 0 &&
           (GetWindowLongW(w, GWL_STYLE) & BS_TYPEMASK) != BS_GROUPBOX;
}

// Where the access key of `w` goes: a button itself, a label the next field after it.
HWND AccessKeyTarget(HWND w) {
    if (!IsLabel(w)) return w;
    for (HWND next = GetWindow(w, GW_HWNDNEXT); next; next = GetWindow(next, GW_HWNDNEXT))
        if (IsField(next)) return next;
    return nullptr;
}

// The controls under `parent` that are shown and enabled and whose caption marks `key`.
void CollectAccessKey(HWND parent, wchar_t key, std::vector<HWND>& out) {
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (!IsWindowVisible(w) || !IsWindowEnabled(w)) continue;
        if ((IsLabel(w) || IsButtonWithKey(w)) && AccessKeyOf(w) == key) {
            if (HWND target = AccessKeyTarget(w)) out.push_back(target);
        } else if (GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) {
            CollectAccessKey(w, key, out);
        }
    }
}

} // namespace

void FocusDialogControl(HWND target) {
    if (!target) return;
    SetFocus(target);
    if (SendMessageW(target, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL)
        SendMessageW(target, EM_SETSEL, 0, -1);
}

void NextDialogControl(HWND dialog, WPARAM wParam, LPARAM lParam) {
    HWND target = nullptr;
    if (LOWORD(lParam)) {
        target = reinterpret_cast<HWND>(wParam);
    } else {
        HWND from = GetFocus();
        if (from && !IsChild(dialog, from)) from = nullptr;
        target = GetNextDlgTabItem(dialog, from, wParam != 0);
    }
    // A label's access key gives the focus to the label first, then on to the field after it.
    FocusDialogControl(target);
}

void CentreOnWorkArea(HWND window) {
    RECT r{};
    GetWindowRect(window, &r);
    const int w = r.right - r.left, h = r.bottom - r.top;
    HWND owner = GetWindow(window, GW_OWNER);
    MONITORINFO mi{sizeof mi};
    RECT work{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (GetMonitorInfoW(MonitorFromWindow(owner ? owner : window, MONITOR_DEFAULTTOPRIMARY), &mi))
        work = mi.rcWork;
    SetWindowPos(window, nullptr, work.left + (work.right - work.left - w) / 2,
                 work.top + (work.bottom - work.top - h) / 2, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

Dialog::~Dialog() {
    Destroy();
}

bool Dialog::Build(HWND owner) {
    if (Handle()) return true;
    try {
        InitCommonControlClasses();
        dpi_ = DpiOf(owner);
        if (!Create(WindowClass{frame_.className}, L"", frame_.style, frame_.exStyle,
                    {0, 0, 100, 100}, owner))
            ThrowLastError();
        font_ = CreateFormFont(dpi_);
        SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
        const SIZE outer = OuterSizeFor(ScaleForDpi(frame_.clientWidth, dpi_),
                                        ScaleForDpi(frame_.clientHeight, dpi_), frame_.style,
                                        frame_.exStyle, dpi_);
        SetWindowPos(Handle(), nullptr, 0, 0, outer.cx, outer.cy,
                     SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        tips_.Create(Handle());
        OnInit();
        return true;
    } catch (...) {
        ReportCurrentFailure(HandlerCode(WM_CREATE, 0, 0));
        Destroy();
        return false;
    }
}

bool Dialog::OpenModal(HWND owner) {
    if (!Build(owner)) return false;
    const bool ok = Guard(HandlerCode(WM_SHOWWINDOW, 0, 0), [&] {
        SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
        OnShow();
        Centre();
        lastFocus_ = nullptr;
        ShowWindow(Handle(), SW_SHOW);
        SetForegroundWindow(Handle());
        FocusControl(InitialFocus());
    });
    return ok && Handle();
}

void Dialog::Centre() {
    CentreOnWorkArea(Handle());
}

void Dialog::SetCaption(const std::string& caption) {
    SetWindowTextW(Handle(), Wide(caption).c_str());
}

std::string Dialog::CheckCaption() const {
    const int n = GetWindowTextLengthW(Handle());
    std::wstring w(static_cast<size_t>(n) + 1, L'\0');
    w.resize(static_cast<size_t>(GetWindowTextW(Handle(), w.data(), n + 1)));
    return Narrow(w);
}

void Dialog::PressOK() {
    if (CheckFields()) OnOK();
}

void Dialog::PressCancel() {
    OnCancel();
}

void Dialog::PressHelp() {
    if (unsigned context = WindowHelpContext()) ShowHelp(context);
}

void Dialog::ShowHelp(unsigned context) {
    if (help_) help_->ShowContext(OwnerId(), helpFile_, context);
}

bool Dialog::CheckFields() {
    for (const FieldCheck& check : checks_) {
        const HWND field = check.control ? check.control->Handle() : nullptr;
        // A field the user cannot change now is not held against them.
        if (!field || !IsWindowEnabled(field) || !check.problem) continue;
        const std::string text = check.problem();
        if (text.empty()) continue;
        RevealControl(*check.control);
        const unsigned flags = check.ask ? MB_YESNO | MB_ICONWARNING : MB_OK | MB_ICONERROR;
        const int answer =
            prompter_ ? prompter_->Message(OwnerId(), CheckCaption(), text, flags) : IDNO;
        if (check.ask && answer == IDYES) continue;
        FocusControl(field);
        return false;
    }
    return true;
}

const Control* Dialog::ControlOf(HWND window) const {
    for (HWND w = window; w && w != Handle(); w = GetParent(w))
        for (const Control* c : controls_)
            if (c->Owns(w)) return c;
    return nullptr;
}

unsigned Dialog::HelpTopicFor(HWND window) const {
    for (HWND w = window; w && w != Handle(); w = GetParent(w))
        for (const Control* c : controls_)
            if (c->Owns(w) && c->HelpContext() != 0) return HelpTopicOf(*c);
    return WindowHelpContext();
}

HWND Dialog::FirstField(HWND parent) const {
    for (HWND w = GetWindow(parent, GW_CHILD); w; w = GetWindow(w, GW_HWNDNEXT)) {
        if (pages_ && w == pages_->Handle()) continue;
        if (IsField(w)) return w;
        if ((GetWindowLongW(w, GWL_EXSTYLE) & WS_EX_CONTROLPARENT) && IsWindowVisible(w))
            if (HWND inner = FirstField(w)) return inner;
    }
    return nullptr;
}

void Dialog::FocusControl(HWND target) const {
    FocusDialogControl(target);
}

void Dialog::NextControl(WPARAM wParam, LPARAM lParam) {
    NextDialogControl(Handle(), wParam, lParam);
}

void Dialog::TurnPage(int delta) {
    if (!pages_ || !pages_->Handle()) return;
    const int count = pages_->Count();
    if (count < 2) return;
    const int next = ((pages_->Index() + delta) % count + count) % count;
    pages_->SetIndex(next);
    OnPageSelected(next);
    FocusControl(FirstField(Handle()));
}

bool Dialog::SharedAccessKey(wchar_t key) {
    std::vector<HWND> targets;
    CollectAccessKey(Handle(), static_cast<wchar_t>(towupper(key)), targets);
    if (targets.size() < 2) return false;
    // Two controls on view share the key (texts given to a wizard's check box and its
    // 前へ(&B) button): as a dialog box does, each press moves the focus on to the next of them
    // and presses none, so that every one of them can be reached.
    const HWND focus = GetFocus();
    size_t next = 0;
    for (size_t i = 0; i < targets.size(); ++i)
        if (targets[i] == focus || IsChild(targets[i], focus)) {
            next = (i + 1) % targets.size();
            break;
        }
    FocusControl(targets[next]);
    return true;
}

bool Dialog::PreTranslateModal(MSG& msg) {
    if (!Handle() || (msg.hwnd != Handle() && !IsChild(Handle(), msg.hwnd))) return false;
    if (msg.message == WM_SYSCHAR) return SharedAccessKey(static_cast<wchar_t>(msg.wParam));
    if (msg.message != WM_KEYDOWN || !pages_) return false;
    if (GetKeyState(VK_CONTROL) >= 0 || GetKeyState(VK_MENU) < 0) return false;
    switch (msg.wParam) {
    case VK_TAB:
        TurnPage(GetKeyState(VK_SHIFT) < 0 ? -1 : 1);
        return true;
    case VK_NEXT:
        TurnPage(1);
        return true;
    case VK_PRIOR:
        TurnPage(-1);
        return true;
    default:
        return false;
    }
}

bool Dialog::RunCommand(int id, int code) {
    for (const Command& c : commands_)
        if (c.id == id && (c.code == kAnyNotification || c.code == code)) {
            c.run();
            return true;
        }
    return false;
}

LRESULT Dialog::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND: {
        const int id = LOWORD(wParam), code = HIWORD(wParam);
        if (RunCommand(id, code)) return 0;
        // Enter and Esc through the dialog manager, the buttons OK and Cancel.
        if (code == BN_CLICKED || lParam == 0) {
            if (id == IDOK) {
                PressOK();
                return 0;
            }
            if (id == IDCANCEL) {
                PressCancel();
                return 0;
            }
        }
        return OnDialogMessage(msg, wParam, lParam);
    }
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (pages_ && hdr->hwndFrom == pages_->Handle() && hdr->code == TCN_SELCHANGE) {
            OnPageSelected(pages_->Index());
            return 0;
        }
        return OnDialogMessage(msg, wParam, lParam);
    }
    case DM_GETDEFID:
        return defaultId_ ? MAKELRESULT(defaultId_, DC_HASDEFID) : 0;
    case WM_NEXTDLGCTL:
        NextControl(wParam, lParam);
        return 0;
    case WM_ACTIVATE:
        // The focus is kept while another window (a box, a nested dialog) is active and given
        // back when this one is again, as a dialog box does.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND focus = GetFocus();
            if (focus && IsChild(Handle(), focus)) lastFocus_ = focus;
        } else if (!HIWORD(wParam)) {
            HWND back = lastFocus_ && IsWindow(lastFocus_) && IsField(lastFocus_)
                            ? lastFocus_
                            : nullptr;
            SetFocus(back ? back : FirstField(Handle()));
        }
        return 0;
    case WM_HELP: {
        const auto* info = reinterpret_cast<const HELPINFO*>(lParam);
        if (info && info->iContextType == HELPINFO_WINDOW) {
            if (unsigned topic = HelpTopicFor(static_cast<HWND>(info->hItemHandle)))
                ShowHelp(topic);
        }
        return TRUE;
    }
    case WM_CLOSE:
        PressCancel();
        return 0;
    default:
        return OnDialogMessage(msg, wParam, lParam);
    }
}

} // namespace orv::ui
