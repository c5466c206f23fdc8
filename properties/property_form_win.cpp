#include "properties/property_form_win.h"

#include "common/win_text_win.h"
#include "help/help_topics.h"
#include "properties/property_form_ids_win.h"
#include "strings/orvane_string.h"

#include <commctrl.h>

#include <array>

namespace orv {

using namespace propwin;

namespace {

constexpr int kClientWidth = 473, kClientHeight = 371;

// The handler codes reported when a handler fails.
constexpr int kErrCreate = 6100, kErrCommand = 6101, kErrNotify = 6102, kErrTimer = 6103,
              kErrHelp = 6104;

// The page control on the left, the three buttons on the right.
const std::array<LRow, 4> kFrameRows{{
    {K::TabControl, &F::pgcProperty, {4, 4, 380, 363}, "", "", 0, kPgc},
    {K::DefaultButton, &F::btnOk, {390, 26, 78, 25}, C(str::kPropOk), "", 0, kBtnOk},
    {K::Button, &F::btnCancel, {390, 56, 78, 25}, C(str::kPropCancel), "", 0, kBtnCancel},
    {K::Button, &F::BitBtn4, {390, 86, 78, 25}, C(str::kPropHelp), "", 0, kBitBtn4},
}};

const std::array<Cmd, 1> kFrameCommands{{
    {kBitBtn4, &F::BitBtn4Click},
}};

} // namespace

// ---- EllipsisEdit, Bevel -------------------------------------------------------------------

bool EllipsisEdit::CreateKind(HWND parent, ControlKind kind, int id, const ui::Rect96& pixels,
                              const std::wstring& caption) {
    const int button = std::max(1, pixels.height);
    ui::Rect96 field{pixels.left, pixels.top, pixels.width - button - 2, pixels.height};
    if (!ui::Edit::CreateKind(parent, kind, id, field, caption)) return false;
    return Ellipsis.Create(parent, id + kButtonIdOffset,
                           {pixels.left + pixels.width - button, pixels.top, button, pixels.height},
                           Wide(str::kPropEllipsis));
}

void EllipsisEdit::Show(bool visible) {
    ui::Edit::Show(visible);
    Ellipsis.Show(visible);
}

void EllipsisEdit::Enable(bool enabled) {
    ui::Edit::Enable(enabled);
    Ellipsis.Enable(enabled);
}

void EllipsisEdit::Place(const ui::Rect96& pixels) {
    const int button = pixels.height;
    ui::Edit::Place({pixels.left, pixels.top, pixels.width - button - 2, pixels.height});
    Ellipsis.Place({pixels.left + pixels.width - button, pixels.top, button, pixels.height});
}

bool Bevel::CreateKind(HWND parent, ControlKind kind, int id, const ui::Rect96& pixels,
                       const std::wstring&) {
    // The bevel is made for Custom rows only; another kind in the layout table is a mistake in
    // that table.
    if (kind != ControlKind::Custom) WrongKind("bevel");
    return CreateChild(parent, L"STATIC", SS_ETCHEDHORZ | WS_VISIBLE, 0, id, pixels);
}

// ---- the frame -----------------------------------------------------------------------------

TfrmProperty::TfrmProperty(PropertyServices services)
    : ui::Dialog({L"TfrmProperty", kClientWidth, kClientHeight, 0,
                  // Not WS_CLIPCHILDREN: the group boxes paint no inside, the form's face shows
                  // through them.
                  WS_POPUP | WS_CAPTION | WS_SYSMENU,
                  WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP | WS_EX_CONTROLPARENT}),
      services_(std::move(services)) {
    SetErrorSink(services_.errors);
    SetPrompter(services_.prompter);
    SetHelp(services_.help, services_.helpFile);
}

TfrmProperty::~TfrmProperty() {
    // The window is destroyed here and not left to the base class: WM_DESTROY runs OnMessage,
    // which uses tmrIdle and services_, and after this body the override and those members would
    // be gone.
    tmrIdle.Stop();
    Destroy();
}

DateTime TfrmProperty::Now() const {
    return services_.now ? services_.now() : NowLocal();
}

void TfrmProperty::OnInit() {
    // Each mode makes only its own pages; the others stay empty and hidden. The fields come
    // first in the tab order, the buttons after them.
    pages_.assign(kPageCount, {});
    switch (Mode) {
    case kModeItem:
        BuildItem();
        break;
    case kModeProgram:
        BuildProgram();
        break;
    default:
        BuildProject();
        break;
    }
    Lay<F>(kFrameRows);
    Commands<F>(kFrameCommands);
    UsePages(pgcProperty);
    for (EllipsisEdit* e : {&edtAddress, &edtDestination, &edtHistoryDestination,
                            &edtDestinationSerial, &edtHistoryDestinationSerial, &edtLogPath})
        if (e->Handle()) {
            e->Ellipsis.SetFont(FormFont());
            Tips().Add(e->Ellipsis.Handle(), e->Hint());
        }
    // The page control below everything.
    SetWindowPos(pgcProperty.Handle(), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    switch (Mode) {
    case kModeItem:
        FormShowItem();
        break;
    case kModeProgram:
        FormShowProgram();
        break;
    default:
        FormShowProject();
        break;
    }
}

void TfrmProperty::MakePage(int page, std::span<const LRow> rows) {
    Lay<F>(rows);
    for (const LRow& r : rows) {
        ui::Control& c = r.control(*this);
        pages_[static_cast<size_t>(page)].push_back(&c);
        // Group boxes below their contents.
        if (r.kind == K::GroupBox)
            SetWindowPos(c.Handle(), HWND_BOTTOM, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        c.Show(false);
    }
}

// Tells whether the page belongs to the form's mode, not whether it is on screen; that is
// activePage_. Until a FormShow method has set shownPages_ the answer is false for every page.
bool TfrmProperty::PageVisible(int page) const {
    for (int p : shownPages_)
        if (p == page) return true;
    return false;
}

// A page of another mode is ignored, so a caller may pass any number. The tab is set as well,
// because the call may come from code and not from a click on the tab; the tabs must therefore be
// added before the first call.
void TfrmProperty::ShowPage(int page) {
    if (!PageVisible(page)) return;
    for (int p = 0; p < kPageCount; ++p)
        for (ui::Control* c : pages_[static_cast<size_t>(p)])
            c->Show(p == page);
    activePage_ = page;
    for (size_t i = 0; i < shownPages_.size(); ++i)
        if (shownPages_[i] == page) pgcProperty.SetIndex(static_cast<int>(i));
}

void TfrmProperty::OnPageSelected(int tab) {
    if (tab >= 0 && tab < static_cast<int>(shownPages_.size()))
        ShowPage(shownPages_[static_cast<size_t>(tab)]);
}

void TfrmProperty::RevealControl(const ui::Control& control) {
    for (int p = 0; p < kPageCount; ++p)
        for (const ui::Control* c : pages_[static_cast<size_t>(p)])
            if (c == &control) {
                ShowPage(p);
                return;
            }
}

void TfrmProperty::ShowPathProblem(const props::PathProblem& problem) {
    ui::Control* field = nullptr;
    switch (problem.field) {
    case props::PathField::Destination: field = &edtDestination; break;
    case props::PathField::HistoryDestination: field = &edtHistoryDestination; break;
    case props::PathField::SubFolder: field = &cmbDestinationSubFolder; break;
    default: break;
    }
    if (field) RevealControl(*field);
    services_.prompter->Message(Owner(), problem.caption, problem.text, MB_OK | MB_ICONERROR);
    if (field) FocusControl(field->Handle());
}

// Returns an empty string both when the user cancels and when the answer holds no path, and the
// callers take empty as "leave the field alone". The prompter is used without a null test, so the
// caller has to supply one.
std::string TfrmProperty::PickFolder(const std::string& title) {
    ui::PromptRequest r;
    r.kind = ui::PromptKind::Folder;
    r.caption = title;
    r.owner = Owner();
    ui::PromptAnswer a = services_.prompter->Ask(r);
    if (a.button != IDOK || a.value.empty()) return {};
    return a.value;
}

std::string TfrmProperty::PickFile(const std::string& title, const std::string& filter) {
    ui::PromptRequest r;
    r.kind = ui::PromptKind::OpenFile;
    r.caption = title;
    r.filter = filter;
    r.owner = Owner();
    ui::PromptAnswer a = services_.prompter->Ask(r);
    if (a.button != IDOK || a.value.empty()) return {};
    return a.value;
}

void TfrmProperty::OnOK() {
    switch (Mode) {
    case kModeItem:
        OkItem();
        break;
    case kModeProgram:
        OkProgram();
        break;
    default:
        OkProject();
        break;
    }
}

void TfrmProperty::btnOkClick() {
    PressOK();
}

void TfrmProperty::btnCancelClick() {
    PressCancel();
}

void TfrmProperty::BitBtn4Click() {
    PressHelp();
}

unsigned TfrmProperty::WindowHelpContext() const {
    return Mode == kModeItem ? 5 : Mode == kModeProgram ? 7 : 6;
}

std::string TfrmProperty::CheckCaption() const {
    switch (Mode) {
    case kModeItem: return std::string(str::kPropItemErrorCaption);
    case kModeProgram: return ui::Dialog::CheckCaption();
    default: return std::string(str::kPropProjectErrorCaption);
    }
}

unsigned TfrmProperty::HelpTopicOf(const ui::Control& control) const {
    unsigned context = static_cast<unsigned>(control.HelpContext());
    if (Mode == kModeItem) context += help::kItemControlTopicBase;
    return context;
}

// Picks the number under which a failure in a handler is reported. Messages without a case of
// their own share the creation code.
int TfrmProperty::HandlerCode(UINT msg, WPARAM, LPARAM) const {
    switch (msg) {
    case WM_COMMAND:
        return kErrCommand;
    case WM_NOTIFY:
        return kErrNotify;
    case WM_TIMER:
        return kErrTimer;
    case WM_HELP:
        return kErrHelp;
    default:
        return kErrCreate;
    }
}

LRESULT TfrmProperty::OnDialogMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->idFrom == kClbProjectList && hdr->code == LVN_ITEMCHANGED) {
            const auto* change = reinterpret_cast<const NMLISTVIEW*>(lParam);
            // Only a check mark that changed (state image 1 unchecked, 2 checked).
            if ((change->uChanged & LVIF_STATE) &&
                ((change->uNewState ^ change->uOldState) & LVIS_STATEIMAGEMASK) &&
                (change->uOldState & LVIS_STATEIMAGEMASK) != 0)
                clbProjectListChanged();
        }
        return 0;
    }
    case WM_HSCROLL:
        if (reinterpret_cast<HWND>(lParam) == trbKernelPriority.Handle()) trbKernelPriorityChange();
        return 0;
    case WM_TIMER:
        if (wParam == kTimerIdle) tmrIdleTimer();
        return 0;
    case WM_ERASEBKGND: {
        // Group boxes paint no inside: the form's face shows through them.
        RECT r{};
        GetClientRect(Handle(), &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_DESTROY:
        tmrIdle.Stop();
        listSubscription_.Reset();
        return 0;
    default:
        return Default(msg, wParam, lParam);
    }
}

} // namespace orv
