#include "properties/property_form.h"

#include "common/compare.h"
#include "common/file_io.h"
#include "common/ini.h"
#include "common/paths.h"
#include "common/win_text.h"
#include "editor/new_project.h"
#include "editor/select_project_win.h"
#include "help/help_topics.h"
#include "project/record_fields.h"
#include "strings/orvane_string.h"
#include "ui/dpi_win.h"
#include "ui/font.h"
#include "ui/layout.h"

#include <commctrl.h>

#include <array>
#include <cmath>
#include <stdexcept>
#include <system_error>
#include <variant>

namespace orv {

namespace {

using ui::ControlKind;
using K = ControlKind;
using LRow = ui::LayoutRow<TfrmProperty>;

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP | WS_EX_CONTROLPARENT;
constexpr int kClientWidth = 473, kClientHeight = 371;
constexpr UINT_PTR kTimerIdle = 1;

// The handler codes reported when a handler fails.
constexpr int kErrCreate = 6100, kErrCommand = 6101, kErrNotify = 6102, kErrTimer = 6103,
              kErrHelp = 6104;

enum Id : int {
    kPgc = 100,
    kBtnOk = IDOK,
    kBtnCancel = IDCANCEL,
    kBitBtn4 = 101,
    kEdtAddress = 110,
    kCmbTiming,
    kCmbDestinationSubFolder,
    kChkCompress,
    kChkSubFolder,
    kChkSynchronize,
    kChkUseTable,
    kEdtFileMask,
    kEdtExcludeMask,
    kEdtProjectName = 130,
    kEdtDestination,
    kEdtHistoryDestination,
    kSpePerfectInterval,
    kSpeMaxHistory,
    kChkCompressProject,
    kChkConfirmFileCheck,
    kChkConfirmMirroring,
    kChkActive,
    kChkExecuteOnStarting,
    kChkInterval,
    kSpeInterval,
    kChkSetTime,
    kLsvTimeSetting,
    kBtnAdd,
    kBtnChange,
    kBtnDelete,
    kChkOnIdle,
    kSpeIdle,
    kChkCheckDestinationSerial,
    kEdtDestinationSerial,
    kEdtHistoryDestinationSerial,
    kSpeErrorRange,
    kMemInfo,
    kChkVerifyCopies,
    kSpeRemovalGuard,
    kChkAutomatic = 170,
    kChkNoConfirmSaving,
    kChkProgressVisible,
    kCmbProgressPosition,
    kChkProgressShowInDetail,
    kTrbKernelPriority,
    kChkLogCreation,
    kChkLogAppend,
    kEdtLogPath,
    kBtnRegister,
    kBtnCancelRegister,
    kClbProjectList,
    kBtnUpProject,
    kBtnDownProject,
    kBtnNewProject,
    kBtnAddProject,
    kBtnDeleteProject,
    kBtnAllProjectActive,
    kBtnAllProjectDeActive,
    kRdbOII,
    kTrbAllowableErrorRange,
    kRdbCPU,
    kSpeIdleCPU,
    kSpeDelay,
    kSpeLogSizeLimit,
    kSpeEngineSilence,
};

enum Page : int {
    kPageItem = 0,
    kPageProjectGeneral,
    kPageProjectTrigger,
    kPageProjectHigh,
    kPageGeneral,
    kPageActiveList,
    kPageIdle,
    kPageCount
};

const char* C(std::string_view s) {
    return s.data(); // every text of the table is a literal, so it ends with its zero
}

class WaitCursor {
  public:
    WaitCursor() : previous_(SetCursor(LoadCursorW(nullptr, IDC_WAIT))) {}
    ~WaitCursor() { SetCursor(previous_); }

  private:
    HCURSOR previous_;
};

[[noreturn]] void ThrowLastError() {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
}

// One control bound to one field of a record: the field is the row of the record's own field
// table (the one the project files are read and written through), so that its type and name
// live in one place; the control gives or takes the value by its kind.
template <class R> struct Binding {
    template <class Ctl>
    Binding(FieldRef<R> field, Ctl TfrmProperty::*member, bool folderOnly = false)
        : field(field), control([member](TfrmProperty& f) -> ui::Control& { return f.*member; }),
          folderOnly(folderOnly) {}
    FieldRef<R> field;
    std::function<ui::Control&(TfrmProperty&)> control;
    bool folderOnly = false; // item mode: only while the folder controls are enabled
};

template <class R> FieldRef<R> Field(std::span<const RecordField<R>> table, const char* key) {
    if (const RecordField<R>* f = FindField(table, key)) return f->ref;
    throw std::logic_error(std::string("no field ") + key);
}
FieldRef<TQProjectSection> P(const char* key) {
    return Field(ProjectFields(), key);
}
FieldRef<TQExecuteSection> E(const char* key) {
    return Field(ExecuteFields(), key);
}
FieldRef<TQItem> I(const char* key) {
    return Field(ItemFields(), key);
}

bool IsDropDownList(const ui::ComboBox& c) {
    return (GetWindowLongW(c.Handle(), GWL_STYLE) & CBS_DROPDOWNLIST) == CBS_DROPDOWNLIST;
}

template <class R> void Load(TfrmProperty& form, const R& record, const Binding<R>& b) {
    ui::Control& c = b.control(form);
    if (auto* chk = dynamic_cast<ui::CheckBox*>(&c))
        chk->SetChecked(FieldNumber(record, b.field) != 0);
    else if (auto* spe = dynamic_cast<ui::SpinEdit*>(&c))
        spe->SetValue(static_cast<int>(FieldNumber(record, b.field)));
    else if (auto* trb = dynamic_cast<ui::TrackBar*>(&c))
        trb->SetPosition(static_cast<int>(FieldNumber(record, b.field)));
    else if (auto* cmb = dynamic_cast<ui::ComboBox*>(&c); cmb && IsDropDownList(*cmb))
        cmb->SetItemIndex(static_cast<int>(FieldNumber(record, b.field)));
    else
        c.SetText(FieldText(record, b.field));
}

template <class R> void Store(TfrmProperty& form, R& record, const Binding<R>& b) {
    ui::Control& c = b.control(form);
    if (auto* chk = dynamic_cast<ui::CheckBox*>(&c))
        SetFieldNumber(record, b.field, chk->Checked() ? 1 : 0);
    else if (auto* spe = dynamic_cast<ui::SpinEdit*>(&c))
        SetFieldNumber(record, b.field, spe->Value());
    else if (auto* trb = dynamic_cast<ui::TrackBar*>(&c))
        SetFieldNumber(record, b.field, trb->Position());
    else if (auto* cmb = dynamic_cast<ui::ComboBox*>(&c); cmb && IsDropDownList(*cmb))
        SetFieldNumber(record, b.field, cmb->ItemIndex());
    else
        SetFieldText(record, b.field, c.Text());
}

using F = TfrmProperty;

const std::vector<Binding<TQProjectSection>>& ProjectBindings() {
    static const std::vector<Binding<TQProjectSection>> rows{
        {P("Name"), &F::edtProjectName},
        {&TQProjectSection::Active, &F::chkActive}, // the project list's flag, not the file's
        {P("Destination"), &F::edtDestination},
        {P("HistoryDestination"), &F::edtHistoryDestination},
        {P("Compression"), &F::chkCompressProject},
        {P("ConfirmFileCheck"), &F::chkConfirmFileCheck},
        {P("ConfirmDeleteFile"), &F::chkConfirmMirroring},
        {P("CheckDestinationSerial"), &F::chkCheckDestinationSerial},
        {P("DestinationSerial"), &F::edtDestinationSerial},
        {P("HistoryDestinationSerial"), &F::edtHistoryDestinationSerial},
        {P("ErrorRange"), &F::speErrorRange},
        {P("VerifyCopies"), &F::chkVerifyCopies},
        {P("RemovalGuard"), &F::speRemovalGuard},
    };
    return rows;
}

const std::vector<Binding<TQExecuteSection>>& ExecuteBindings() {
    static const std::vector<Binding<TQExecuteSection>> rows{
        {E("PerfectInterval"), &F::spePerfectInterval},
        {E("MaxHistory"), &F::speMaxHistory},
        {E("Interval"), &F::speInterval},
        {E("IdleTime"), &F::speIdle},
        {E("ExecuteOnStarting"), &F::chkExecuteOnStarting},
    };
    return rows;
}

const std::vector<Binding<TQItem>>& ItemBindings() {
    static const std::vector<Binding<TQItem>> rows{
        {I("Timing"), &F::cmbTiming},
        {I("Compression"), &F::chkCompress},
        {I("DestinationSubFolder"), &F::cmbDestinationSubFolder},
        {I("SubFolder"), &F::chkSubFolder, true},
        {I("FileMask"), &F::edtFileMask, true},
        {I("ExcludeMask"), &F::edtExcludeMask, true},
        {I("Synchronize"), &F::chkSynchronize, true},
        {I("UseTable"), &F::chkUseTable, true},
    };
    return rows;
}

// The settings record has no key table of its own: its members are named directly.
using S = TQOrvaneProperty;
const std::vector<Binding<S>>& SettingsBindings() {
    static const std::vector<Binding<S>> rows{
        {&S::Automatic, &F::chkAutomatic},
        {&S::NoConfirmSaving, &F::chkNoConfirmSaving},
        {&S::ProgressVisible, &F::chkProgressVisible},
        {&S::ProgressPosition, &F::cmbProgressPosition},
        {&S::ProgressShowInDetail, &F::chkProgressShowInDetail},
        {&S::KernelPriority, &F::trbKernelPriority},
        {&S::LogCreation, &F::chkLogCreation},
        {&S::LogPath, &F::edtLogPath},
        {&S::LogAppend, &F::chkLogAppend},
        {&S::LogSizeLimit, &F::speLogSizeLimit},
        {&S::RealtimeDelay, &F::speDelay},
        {&S::EngineSilenceMinutes, &F::speEngineSilence},
    };
    return rows;
}

void EnableAll(std::initializer_list<ui::Control*> controls, bool enabled) {
    for (ui::Control* c : controls)
        c->Enable(enabled);
}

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
    if (kind != ControlKind::Custom) WrongKind("bevel");
    return CreateChild(parent, L"STATIC", SS_ETCHEDHORZ | WS_VISIBLE, 0, id, pixels);
}

// ---- the form ------------------------------------------------------------------------------

TfrmProperty::TfrmProperty(PropertyServices services) : services_(std::move(services)) {
    SetErrorSink(services_.errors);
}

TfrmProperty::~TfrmProperty() {
    tmrIdle.Stop();
    Destroy();
}

DateTime TfrmProperty::Now() const {
    return services_.now ? services_.now() : NowLocal();
}

bool TfrmProperty::OpenModal(HWND owner) {
    if (Handle()) return true;
    bool ok = Guard(kErrCreate, [&] {
        ui::InitCommonControlClasses();
        const ui::WindowClass cls{L"TfrmProperty"};
        if (!Create(cls, L"", kStyle, kExStyle, {0, 0, 100, 100}, owner)) ThrowLastError();
        dpi_ = ui::DpiOf(Handle());
        font_ = ui::CreateFormFont(dpi_);
        SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
        SIZE outer = ui::OuterSizeFor(ui::ScaleForDpi(kClientWidth, dpi_),
                                      ui::ScaleForDpi(kClientHeight, dpi_), kStyle, kExStyle, dpi_);
        const int x = (GetSystemMetrics(SM_CXSCREEN) - outer.cx) / 2;
        const int y = (GetSystemMetrics(SM_CYSCREEN) - outer.cy) / 2;
        SetWindowPos(Handle(), nullptr, x, y, outer.cx, outer.cy, SWP_NOZORDER | SWP_NOACTIVATE);
        BuildControls();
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
        ShowWindow(Handle(), SW_SHOW);
    });
    return ok && Handle();
}

void TfrmProperty::BuildControls() {
    tips_.Create(Handle());
    // Frame: the page control on the left, the three buttons on the right.
    const std::array<LRow, 4> frame{{
        {K::TabControl, &F::pgcProperty, {4, 4, 380, 363}, "", "", 0, kPgc},
        {K::DefaultButton, &F::btnOk, {390, 26, 78, 25}, C(str::kPropOk), "", 0, kBtnOk},
        {K::Button, &F::btnCancel, {390, 56, 78, 25}, C(str::kPropCancel), "", 0, kBtnCancel},
        {K::Button, &F::BitBtn4, {390, 86, 78, 25}, C(str::kPropHelp), "", 0, kBitBtn4},
    }};
    ui::CreateFromLayout<TfrmProperty>(*this, Handle(), frame, dpi_, font_.Get(), &tips_);

    // One row per control, as laid out.
    // clang-format off
    namespace s = str;
    const std::vector<LRow> item{
        {K::GroupBox, &F::grpItemBasic, {12, 32, 364, 170}, C(s::kPropGrpItemBasic)},
        {K::Label, &F::lblTiming, {24, 54, 150, 14}, C(s::kPropLblTiming)},
        {K::ComboList, &F::cmbTiming, {180, 50, 184, 21}, "", C(s::kPropHintTiming), 1, kCmbTiming},
        {K::Label, &F::lblAddress, {24, 80, 300, 14}, C(s::kPropLblAddress)},
        {K::Edit, &F::edtAddress, {24, 96, 340, 21}, "", C(s::kPropHintAddress), 2, kEdtAddress},
        {K::Label, &F::lblDestinationSubFolder, {24, 124, 300, 14},
         C(s::kPropLblDestinationSubFolder)},
        {K::ComboEdit, &F::cmbDestinationSubFolder, {24, 140, 340, 21}, "",
         C(s::kPropHintDestinationSubFolder), 3, kCmbDestinationSubFolder},
        {K::CheckBox, &F::chkCompress, {24, 172, 340, 18}, C(s::kPropChkCompress),
         C(s::kPropHintCompress), 4, kChkCompress},
        {K::GroupBox, &F::grpFolderSetting, {12, 208, 364, 148}, C(s::kPropGrpFolderSetting)},
        {K::CheckBox, &F::chkSubFolder, {24, 228, 300, 18}, C(s::kPropChkSubFolder),
         C(s::kPropHintSubFolder), 5, kChkSubFolder},
        {K::CheckBox, &F::chkSynchronize, {24, 250, 150, 18}, C(s::kPropChkSynchronize),
         C(s::kPropHintSynchronize), 6, kChkSynchronize},
        {K::CheckBox, &F::chkUseTable, {180, 250, 180, 18}, C(s::kPropChkUseTable),
         C(s::kPropHintUseTable), 7, kChkUseTable},
        {K::Label, &F::lblFileMask, {24, 282, 100, 14}, C(s::kPropLblFileMask)},
        {K::Edit, &F::edtFileMask, {130, 278, 234, 21}, "", C(s::kPropHintFileMask), 8,
         kEdtFileMask},
        {K::Label, &F::lblExcludeMask, {24, 310, 100, 14}, C(s::kPropLblExcludeMask)},
        {K::Edit, &F::edtExcludeMask, {130, 306, 234, 21}, "", C(s::kPropHintExcludeMask), 9,
         kEdtExcludeMask},
    };
    const std::vector<LRow> general{
        {K::GroupBox, &F::grpProjectGeneral, {12, 32, 364, 232}, C(s::kPropGrpProjectGeneral)},
        {K::Label, &F::lblProjectName, {24, 52, 200, 14}, C(s::kPropLblProjectName)},
        {K::Edit, &F::edtProjectName, {24, 68, 340, 21}, "", C(s::kPropHintProjectName), 10,
         kEdtProjectName},
        {K::Label, &F::lblDestination, {24, 96, 180, 14}, C(s::kPropLblDestination)},
        {K::RightLabel, &F::lblDestinationType, {204, 96, 160, 14}},
        {K::Edit, &F::edtDestination, {24, 112, 340, 21}, "", C(s::kPropHintDestination), 11,
         kEdtDestination},
        {K::Label, &F::lblHistoryDestination, {24, 140, 180, 14},
         C(s::kPropLblHistoryDestination)},
        {K::RightLabel, &F::lblHistoryDestinationType, {204, 140, 160, 14}},
        {K::Edit, &F::edtHistoryDestination, {24, 156, 340, 21}, "",
         C(s::kPropHintHistoryDestination), 12, kEdtHistoryDestination},
        {K::Label, &F::lblPerfectInterval, {24, 192, 140, 14}, C(s::kPropLblPerfectInterval)},
        {K::SpinEdit, &F::spePerfectInterval, {170, 188, 80, 21}, "",
         C(s::kPropHintPerfectInterval), 13, kSpePerfectInterval},
        {K::Label, &F::lblMaxHistory, {24, 218, 140, 14}, C(s::kPropLblMaxHistory)},
        {K::SpinEdit, &F::speMaxHistory, {170, 214, 80, 21}, "", C(s::kPropHintMaxHistory), 14,
         kSpeMaxHistory},
        {K::CheckBox, &F::chkCompressProject, {24, 240, 340, 18}, C(s::kPropChkCompressProject),
         C(s::kPropHintCompressProject), 15, kChkCompressProject},
        {K::GroupBox, &F::grpConfirm, {12, 270, 364, 86}, C(s::kPropGrpConfirm)},
        {K::CheckBox, &F::chkConfirmFileCheck, {24, 290, 344, 18}, C(s::kPropChkConfirmFileCheck),
         C(s::kPropHintConfirmFileCheck), 16, kChkConfirmFileCheck},
        {K::CheckBox, &F::chkConfirmMirroring, {24, 318, 344, 18}, C(s::kPropChkConfirmMirroring),
         C(s::kPropHintConfirmMirroring), 17, kChkConfirmMirroring},
    };
    const std::vector<LRow> trigger{
        {K::GroupBox, &F::grpBasicTrigger, {12, 32, 364, 66}, C(s::kPropGrpBasicTrigger)},
        {K::CheckBox, &F::chkActive, {24, 50, 300, 18}, C(s::kPropChkActive),
         C(s::kPropHintActive), 18, kChkActive},
        {K::CheckBox, &F::chkExecuteOnStarting, {24, 72, 300, 18},
         C(s::kPropChkExecuteOnStarting), C(s::kPropHintExecuteOnStarting), 19,
         kChkExecuteOnStarting},
        {K::GroupBox, &F::grpAutoTrigger, {12, 104, 364, 252}, C(s::kPropGrpAutoTrigger)},
        {K::CheckBox, &F::chkInterval, {24, 124, 110, 18}, C(s::kPropChkInterval),
         C(s::kPropHintInterval), 20, kChkInterval},
        {K::SpinEdit, &F::speInterval, {140, 122, 70, 21}, "", C(s::kPropHintSpeInterval), 21,
         kSpeInterval},
        {K::Label, &F::lblInterval, {216, 126, 150, 14}, C(s::kPropLblInterval)},
        {K::CheckBox, &F::chkSetTime, {24, 152, 110, 18}, C(s::kPropChkSetTime),
         C(s::kPropHintSetTime), 22, kChkSetTime},
        {K::ListView, &F::lsvTimeSetting, {24, 174, 254, 124}, "", C(s::kPropHintTimeSetting), 23,
         kLsvTimeSetting},
        {K::Button, &F::btnAdd, {288, 174, 78, 25}, C(s::kPropBtnAdd), C(s::kPropHintAdd), 24,
         kBtnAdd},
        {K::Button, &F::btnChange, {288, 204, 78, 25}, C(s::kPropBtnChange), C(s::kPropHintChange),
         25, kBtnChange},
        {K::Button, &F::btnDelete, {288, 234, 78, 25}, C(s::kPropBtnDelete), C(s::kPropHintDelete),
         26, kBtnDelete},
        {K::CheckBox, &F::chkOnIdle, {24, 306, 200, 18}, C(s::kPropChkOnIdle),
         C(s::kPropHintOnIdle), 27, kChkOnIdle},
        {K::SpinEdit, &F::speIdle, {44, 328, 60, 21}, "", "", 28, kSpeIdle},
        {K::Label, &F::lblIdle, {110, 332, 256, 14}, C(s::kPropLblIdle)},
    };
    const std::vector<LRow> high{
        {K::GroupBox, &F::grpDestinationCheck, {12, 32, 364, 212},
         C(s::kPropGrpDestinationCheck)},
        {K::CheckBox, &F::chkCheckDestinationSerial, {24, 52, 344, 18},
         C(s::kPropChkCheckDestinationSerial), C(s::kPropHintCheckDestinationSerial), 29,
         kChkCheckDestinationSerial},
        {K::Label, &F::lblDestinationSerial, {24, 78, 300, 14}, C(s::kPropLblDestinationSerial)},
        {K::Edit, &F::edtDestinationSerial, {24, 94, 340, 21}, "",
         C(s::kPropHintDestinationSerial), 30, kEdtDestinationSerial},
        {K::Label, &F::lblHistoryDestinationSerial, {24, 122, 300, 14},
         C(s::kPropLblHistoryDestinationSerial)},
        {K::Edit, &F::edtHistoryDestinationSerial, {24, 138, 340, 21}, "",
         C(s::kPropHintHistoryDestinationSerial), 31, kEdtHistoryDestinationSerial},
        {K::Label, &F::lblErrorRange, {24, 170, 170, 14}, C(s::kPropLblErrorRange)},
        {K::SpinEdit, &F::speErrorRange, {200, 166, 80, 21}, "", C(s::kPropHintErrorRange), 32,
         kSpeErrorRange},
        {K::Label, &F::lblErrorRangeUnit, {286, 170, 40, 14}, C(s::kPropLblSeconds)},
        {K::CheckBox, &F::chkVerifyCopies, {24, 194, 344, 18}, C(s::kPropChkVerifyCopies),
         C(s::kPropHintVerifyCopies), 33, kChkVerifyCopies},
        {K::Label, &F::lblRemovalGuard, {24, 222, 170, 14}, C(s::kPropLblRemovalGuard)},
        {K::SpinEdit, &F::speRemovalGuard, {200, 218, 80, 21}, "", C(s::kPropHintRemovalGuard),
         34, kSpeRemovalGuard},
        {K::Label, &F::lblRemovalGuardUnit, {286, 222, 40, 14}, C(s::kPropLblPercent)},
        {K::GroupBox, &F::grpProjectInfo, {12, 250, 364, 106}, C(s::kPropGrpProjectInfo)},
        {K::Memo, &F::memInfo, {24, 268, 340, 78}, "", "", 0, kMemInfo},
    };
    const std::vector<LRow> program{
        {K::GroupBox, &F::grpCommon, {12, 32, 364, 150}, C(s::kPropGrpCommon)},
        {K::CheckBox, &F::chkAutomatic, {24, 50, 340, 18}, C(s::kPropChkAutomatic),
         C(s::kPropHintAutomatic), 51, kChkAutomatic},
        {K::CheckBox, &F::chkNoConfirmSaving, {24, 70, 340, 18}, C(s::kPropChkNoConfirmSaving),
         C(s::kPropHintNoConfirmSaving), 52, kChkNoConfirmSaving},
        {K::CheckBox, &F::chkProgressVisible, {24, 90, 340, 18}, C(s::kPropChkProgressVisible),
         C(s::kPropHintProgressVisible), 53, kChkProgressVisible},
        {K::Label, &F::lblProgressPosition, {44, 116, 80, 14}, C(s::kPropLblProgressPosition)},
        {K::ComboList, &F::cmbProgressPosition, {126, 112, 90, 21}, "",
         C(s::kPropHintProgressPosition), 54, kCmbProgressPosition},
        {K::CheckBox, &F::chkProgressShowInDetail, {226, 114, 140, 18},
         C(s::kPropChkProgressShowInDetail), C(s::kPropHintProgressShowInDetail), 55,
         kChkProgressShowInDetail},
        {K::Label, &F::lblKernelPriority, {24, 150, 170, 14}, C(s::kPropLblKernelPriority)},
        {K::TrackBar, &F::trbKernelPriority, {196, 142, 100, 30}, "",
         C(s::kPropHintKernelPriority), 56, kTrbKernelPriority},
        {K::Label, &F::lblPriority, {302, 150, 66, 14}},
        {K::GroupBox, &F::grpLog, {12, 188, 364, 106}, C(s::kPropGrpLog)},
        {K::CheckBox, &F::chkLogCreation, {24, 208, 210, 18}, C(s::kPropChkLogCreation),
         C(s::kPropHintLogCreation), 57, kChkLogCreation},
        {K::CheckBox, &F::chkLogAppend, {244, 208, 120, 18}, C(s::kPropChkLogAppend),
         C(s::kPropHintLogAppend), 58, kChkLogAppend},
        {K::Label, &F::lblLogPath, {24, 242, 60, 14}, C(s::kPropLblLogPath)},
        {K::Edit, &F::edtLogPath, {90, 238, 274, 21}, "", C(s::kPropHintLogPath), 59, kEdtLogPath},
        {K::Label, &F::lblLogSizeLimit, {24, 270, 100, 14}, C(s::kPropLblLogSizeLimit)},
        {K::SpinEdit, &F::speLogSizeLimit, {126, 266, 90, 21}, "", C(s::kPropHintLogSizeLimit), 59,
         kSpeLogSizeLimit},
        {K::Label, &F::lblLogSizeLimitUnit, {222, 270, 142, 14}, C(s::kPropLblLogSizeLimitUnit)},
        {K::GroupBox, &F::grpStartup, {12, 300, 364, 56}, C(s::kPropGrpStartup)},
        {K::Button, &F::btnRegister, {24, 322, 160, 25}, C(s::kPropBtnRegister),
         C(s::kPropHintRegister), 60, kBtnRegister},
        {K::Button, &F::btnCancelRegister, {204, 322, 160, 25}, C(s::kPropBtnCancelRegister),
         C(s::kPropHintCancelRegister), 61, kBtnCancelRegister},
    };
    const std::vector<LRow> list{
        {K::GroupBox, &F::grpProjectList, {12, 32, 364, 324}, C(s::kPropGrpProjectList)},
        {K::Label, &F::lblProjectList, {24, 52, 340, 14}, C(s::kPropLblProjectList)},
        {K::CheckListBox, &F::clbProjectList, {24, 70, 228, 276}, "", C(s::kPropHintProjectList),
         62, kClbProjectList},
        {K::Button, &F::btnUpProject, {260, 70, 106, 25}, C(s::kPropBtnUpProject),
         C(s::kPropHintUpProject), 63, kBtnUpProject},
        {K::Button, &F::btnDownProject, {260, 100, 106, 25}, C(s::kPropBtnDownProject),
         C(s::kPropHintDownProject), 64, kBtnDownProject},
        {K::Button, &F::btnNewProject, {260, 142, 106, 25}, C(s::kPropBtnNewProject),
         C(s::kPropHintNewProject), 65, kBtnNewProject},
        {K::Button, &F::btnAddProject, {260, 172, 106, 25}, C(s::kPropBtnAddProject),
         C(s::kPropHintAddProject), 66, kBtnAddProject},
        {K::Button, &F::btnDeleteProject, {260, 202, 106, 25}, C(s::kPropBtnDeleteProject),
         C(s::kPropHintDeleteProject), 67, kBtnDeleteProject},
        {K::Button, &F::btnAllProjectActive, {260, 290, 106, 25}, C(s::kPropBtnAllActive),
         C(s::kPropHintAllActive), 68, kBtnAllProjectActive},
        {K::Button, &F::btnAllProjectDeActive, {260, 320, 106, 25}, C(s::kPropBtnAllDeActive),
         C(s::kPropHintAllDeActive), 69, kBtnAllProjectDeActive},
    };
    const std::vector<LRow> idle{
        {K::GroupBox, &F::grpIdleDecision, {12, 32, 364, 136}, C(s::kPropGrpIdleDecision)},
        {K::RadioButtonFirst, &F::rdbOII, {24, 50, 344, 18}, C(s::kPropRdbOii),
         C(s::kPropHintOii), 70, kRdbOII},
        {K::Label, &F::lblAllowableErrorRange, {44, 80, 120, 14},
         C(s::kPropLblAllowableErrorRange)},
        {K::TrackBar, &F::trbAllowableErrorRange, {166, 72, 200, 30}, "",
         C(s::kPropHintAllowableErrorRange), 71, kTrbAllowableErrorRange},
        {K::RadioButton, &F::rdbCPU, {24, 108, 344, 18}, C(s::kPropRdbCpu), C(s::kPropHintCpu), 72,
         kRdbCPU},
        {K::Label, &F::lblIdleCPU, {44, 138, 160, 14}, C(s::kPropLblIdleCpu)},
        {K::SpinEdit, &F::speIdleCPU, {206, 134, 60, 21}, "", C(s::kPropHintIdleCpu), 73,
         kSpeIdleCPU},
        {K::Label, &F::lblIdleCPUUnit, {272, 138, 60, 14}, C(s::kPropLblPercentBelow)},
        {K::GroupBox, &F::grpMeasure, {12, 174, 364, 86}, C(s::kPropGrpMeasure)},
        {K::Label, &F::lblOIICaption, {24, 190, 140, 14}, C(s::kPropLblOiiNow)},
        {K::Label, &F::lblOIIValue, {170, 190, 196, 14}},
        {K::Label, &F::lblCPUCaption, {24, 208, 140, 14}, C(s::kPropLblCpuNow)},
        {K::Label, &F::lblCPUUsage, {170, 208, 196, 14}},
        {K::Custom, &F::bvlMeasure, {24, 228, 340, 2}},
        {K::Label, &F::lblIsIdleCaption, {24, 238, 140, 14}, C(s::kPropLblIsIdleNow)},
        {K::Label, &F::lblIsIdle, {170, 238, 196, 14}},
        {K::GroupBox, &F::grpRealtime, {12, 264, 364, 44}, C(s::kPropGrpRealtime)},
        {K::Label, &F::lblDelay, {24, 284, 160, 14}, C(s::kPropLblDelay)},
        {K::SpinEdit, &F::speDelay, {190, 280, 60, 21}, "", C(s::kPropHintDelay), 74, kSpeDelay},
        {K::Label, &F::lblDelayUnit, {256, 284, 40, 14}, C(s::kPropLblSeconds)},
        {K::GroupBox, &F::grpEngine, {12, 312, 364, 44}, C(s::kPropGrpEngine)},
        {K::Label, &F::lblEngineSilence, {24, 332, 170, 14}, C(s::kPropLblEngineSilence)},
        {K::SpinEdit, &F::speEngineSilence, {196, 328, 60, 21}, "", C(s::kPropHintEngineSilence),
         75, kSpeEngineSilence},
        {K::Label, &F::lblEngineSilenceUnit, {262, 332, 104, 14}, C(s::kPropLblEngineSilenceUnit)},
    };

    // clang-format on

    // Each mode makes only its own pages; the others stay empty and hidden.
    pages_.assign(kPageCount, {});
    auto make = [&](int page, const std::vector<LRow>& rows) {
        ui::CreateFromLayout<TfrmProperty>(*this, Handle(), rows, dpi_, font_.Get(), &tips_);
        for (const LRow& r : rows) {
            ui::Control& c = r.control(*this);
            pages_[static_cast<size_t>(page)].push_back(&c);
            if (auto* e = dynamic_cast<EllipsisEdit*>(&c)) {
                e->Ellipsis.SetFont(font_.Get());
                tips_.Add(e->Ellipsis.Handle(), r.hint);
            }
            // Group boxes below their contents, the page control below everything.
            if (r.kind == K::GroupBox)
                SetWindowPos(c.Handle(), HWND_BOTTOM, 0, 0, 0, 0,
                             SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
            // A label's "(&N)" marks the key of the field after it, as on the buttons.
            if (r.kind == K::Label && std::string_view(r.caption).find('&') != std::string::npos)
                SetWindowLongW(c.Handle(), GWL_STYLE,
                               GetWindowLongW(c.Handle(), GWL_STYLE) & ~SS_NOPREFIX);
            c.Show(false);
        }
    };
    switch (Mode) {
    case kModeItem:
        make(kPageItem, item);
        break;
    case kModeProgram:
        make(kPageGeneral, program);
        make(kPageActiveList, list);
        make(kPageIdle, idle);
        break;
    default:
        make(kPageProjectGeneral, general);
        make(kPageProjectTrigger, trigger);
        make(kPageProjectHigh, high);
        break;
    }
    SetWindowPos(pgcProperty.Handle(), HWND_BOTTOM, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);

    // Ranges and columns as designed.
    if (Mode == kModeProject) {
        spePerfectInterval.SetRange(-1, 32767);
        speMaxHistory.SetRange(0, 65535);
        speInterval.SetRange(0, 65535);
        speIdle.SetRange(0, 255);
        speErrorRange.SetRange(0, 65535);
        speRemovalGuard.SetRange(0, 100);
        memInfo.SetReadOnly(true);
        lsvTimeSetting.AddColumn(std::string(s::kPropColDay), ui::ScaleForDpi(25, dpi_));
        lsvTimeSetting.AddColumn(std::string(s::kPropColTime), ui::ScaleForDpi(60, dpi_));
        lsvTimeSetting.AddColumn(std::string(s::kPropColWeekDay), ui::ScaleForDpi(150, dpi_));
        lsvTimeSetting.AcceptDnD = true;
        lsvTimeSetting.DnDThreshold = 0;
        lsvTimeSetting.SetTimerInterval(150);
        lsvTimeSetting.SetPrompter(services_.prompter);
        lsvTimeSetting.SetErrorSink(services_.errors);
        LONG style = GetWindowLongW(lsvTimeSetting.Handle(), GWL_STYLE);
        SetWindowLongW(lsvTimeSetting.Handle(), GWL_STYLE,
                       style | LVS_SINGLESEL | LVS_NOSORTHEADER | LVS_SHOWSELALWAYS);
        // Dependent controls start disabled; checking a trigger box enables them.
        EnableAll({&speInterval, &lblInterval, &lsvTimeSetting, &btnAdd, &btnChange, &btnDelete,
                   &speIdle, &lblIdle},
                  false);
    } else if (Mode == kModeProgram) {
        clbProjectList.AcceptDnD = true;
        clbProjectList.SetPrompter(services_.prompter);
        clbProjectList.SetErrorSink(services_.errors);
        clbProjectList.OnDnDSuccess = [this] { clbProjectListChanged(); };
        trbKernelPriority.SetRange(0, 2);
        trbKernelPriority.SetTickFrequency(1);
        SendMessageW(trbKernelPriority.Handle(), TBM_SETPAGESIZE, 0, 1);
        trbAllowableErrorRange.SetRange(0, 255);
        trbAllowableErrorRange.SetTickFrequency(20);
        // The radio group ends with the CPU button: the controls after it are no part of it.
        SetWindowLongW(lblIdleCPU.Handle(), GWL_STYLE,
                       GetWindowLongW(lblIdleCPU.Handle(), GWL_STYLE) | WS_GROUP);
        speIdleCPU.SetRange(0, 100);
        speIdleCPU.SetValue(0); // the design value, shown while OII is chosen
        speDelay.SetRange(0, 127);
        speLogSizeLimit.SetRange(0, kMaxLogSizeLimit);
        speEngineSilence.SetRange(0, 1440);
        EnableAll({&lblProgressPosition, &cmbProgressPosition, &chkProgressShowInDetail,
                   &chkLogAppend, &lblLogPath, &edtLogPath, &lblLogSizeLimit, &speLogSizeLimit,
                   &lblLogSizeLimitUnit, &trbAllowableErrorRange,
                   &lblAllowableErrorRange, &speIdleCPU, &lblIdleCPU, &lblIdleCPUUnit},
                  false);
    }
}

bool TfrmProperty::PageVisible(int page) const {
    for (int p : shownPages_)
        if (p == page) return true;
    return false;
}

void TfrmProperty::ShowPage(int page) {
    if (!PageVisible(page)) return;
    for (int p = 0; p < kPageCount; ++p)
        for (ui::Control* c : pages_[static_cast<size_t>(p)])
            c->Show(p == page);
    activePage_ = page;
    for (size_t i = 0; i < shownPages_.size(); ++i)
        if (shownPages_[i] == page) pgcProperty.SetIndex(static_cast<int>(i));
}

// ---- project mode --------------------------------------------------------------------------

void TfrmProperty::SetRow(int index, const props::ScheduleRow& row) {
    lsvTimeSetting.SetItemText(index, 0, row.day);
    lsvTimeSetting.SetItemText(index, 1, row.time);
    lsvTimeSetting.SetItemText(index, 2, row.weekDays);
}

props::ScheduleRow TfrmProperty::Row(int index) const {
    return {lsvTimeSetting.ItemText(index, 0), lsvTimeSetting.ItemText(index, 1),
            lsvTimeSetting.ItemText(index, 2)};
}

void TfrmProperty::FormShowProject() {
    for (const auto& b : ProjectBindings())
        Load(*this, ProjectRecord, b);
    edtDestinationChange(0);
    edtDestinationChange(1);

    lsvTimeSetting.BeginUpdate();
    lsvTimeSetting.Clear();
    for (const TQTime& t : ExecuteRecord.Times) {
        int n = lsvTimeSetting.InsertItem(-1, "");
        SetRow(n, props::RowOfTime(t));
    }
    lsvTimeSetting.EndUpdate();

    for (const auto& b : ExecuteBindings())
        Load(*this, ExecuteRecord, b);
    chkSetTime.SetChecked((ExecuteRecord.Appointment & kAppointTime) != 0);
    chkInterval.SetChecked((ExecuteRecord.Appointment & kAppointInterval) != 0);
    chkOnIdle.SetChecked((ExecuteRecord.Appointment & kAppointIdle) != 0);
    for (int tag = 0; tag < 3; ++tag)
        chkTriggerClick(tag);

    std::string info;
    for (const std::string& line : props::ProjectInfoLines(ProjectRecord))
        info += (info.empty() ? "" : "\r\n") + line;
    memInfo.SetText(info);

    shownPages_ = {kPageProjectGeneral, kPageProjectTrigger, kPageProjectHigh};
    for (int p : shownPages_)
        pgcProperty.AddTab(std::string(p == kPageProjectGeneral   ? str::kPropTabProjectGeneral
                                       : p == kPageProjectTrigger ? str::kPropTabProjectTrigger
                                                                  : str::kPropTabProjectHigh));
    ShowPage(kPageProjectGeneral);
    SetWindowTextW(Handle(),
                   Wide(props::Format(str::kPropProjectCaption, {ProjectRecord.Name})).c_str());
}

void TfrmProperty::chkTriggerClick(int tag) {
    switch (tag) {
    case 0:
        EnableAll({&speInterval, &lblInterval}, chkInterval.Checked());
        break;
    case 1:
        EnableAll({&lsvTimeSetting, &btnAdd, &btnChange, &btnDelete}, chkSetTime.Checked());
        break;
    default:
        EnableAll({&speIdle, &lblIdle}, chkOnIdle.Checked());
        break;
    }
}

void TfrmProperty::edtDestinationChange(int tag) {
    WaitCursor wait;
    const std::string root =
        props::DriveTypeRoot(tag == 1 ? edtHistoryDestination.Text() : edtDestination.Text());
    const std::string text = props::DriveTypeText(GetDriveTypeW(Wide(root).c_str()));
    (tag == 1 ? lblHistoryDestinationType : lblDestinationType).SetText(text);
}

void TfrmProperty::edtDestinationExit(int tag) {
    EllipsisEdit& field = tag == 1 ? edtHistoryDestination : edtDestination;
    field.SetText(AdjustTrailingDelimiter(field.Text(), true));
}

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

void TfrmProperty::edtDestinationButtonClick(int tag) {
    std::string folder = PickFolder(
        std::string(tag == 1 ? str::kPropPickHistoryDestination : str::kPropPickDestination));
    if (folder.empty()) return;
    (tag == 1 ? edtHistoryDestination : edtDestination)
        .SetText(AdjustTrailingDelimiter(folder, true));
}

void TfrmProperty::edtSerialButtonClick(int tag) {
    WaitCursor wait;
    const std::string root =
        props::VolumeLabelRoot(tag == 1 ? edtHistoryDestination.Text() : edtDestination.Text());
    wchar_t label[257] = {};
    std::string text;
    if (GetVolumeInformationW(Wide(root).c_str(), label, 257, nullptr, nullptr, nullptr, nullptr,
                              0))
        text = Narrow(label);
    (tag == 1 ? edtHistoryDestinationSerial : edtDestinationSerial).SetText(text);
}

void TfrmProperty::btnAddClick(int tag) {
    TQTime time;
    int index = -1;
    if (tag == 1) {
        index = lsvTimeSetting.Selected();
        if (index < 0) return;
        time = props::TimeOfRow(Row(index));
    } else {
        const DateTime now = Now();
        time.Time = now - std::floor(now);
        for (int w = 1; w <= 7; ++w)
            time.WeekDay[static_cast<size_t>(w)] = true;
    }
    if (!EditTime(time)) return;
    lsvTimeSetting.InitDrag(); // the press that closed the panel starts no drag
    if (index < 0) index = lsvTimeSetting.InsertItem(-1, "");
    SetRow(index, props::RowOfTime(time));
}

bool TfrmProperty::EditTime(TQTime& time) {
    if (services_.editTime) return services_.editTime(Handle(), time);
    if (!services_.runner) return false;
    editor::TfrmSelectProject panel({}, services_.help, services_.helpFile);
    if (!panel.CreateForm(Handle())) return false;
    panel.TimeSetting = true; // after its creation, which starts on the project choice
    const CivilTime c = ToCivil(time.Time);
    editor::TfrmSelectProject::TimeValues v;
    v.Day = time.Day;
    v.Hour = c.hour;
    v.Minute = c.minute;
    for (int w = 1; w <= 7; ++w)
        v.WeekDays[static_cast<size_t>(w - 1)] = time.WeekDay[static_cast<size_t>(w)];
    panel.PresetTime(v);
    panel.dtpTime.SetHourMinute(c.hour, c.minute, c.second); // the seconds are kept too
    if (services_.runner->Run(panel, Handle()) != IDOK) return false;
    v = panel.ReadTime();
    const SYSTEMTIME picked = panel.dtpTime.Time();
    CivilTime t;
    t.hour = v.Hour;
    t.minute = v.Minute;
    t.second = picked.wSecond;
    time.Time = FromCivil(t);
    time.Day = static_cast<int8_t>(v.Day);
    for (int w = 1; w <= 7; ++w)
        time.WeekDay[static_cast<size_t>(w)] = v.WeekDays[static_cast<size_t>(w - 1)];
    return true;
}

void TfrmProperty::btnDeleteClick() {
    const int index = lsvTimeSetting.Selected();
    if (index < 0) return;
    lsvTimeSetting.DeleteItem(index);
    const int count = lsvTimeSetting.Count();
    if (count > 0) lsvTimeSetting.SelectOnly(std::min(index, count - 1));
}

void TfrmProperty::OkProject() {
    TQProjectSection project = ProjectRecord;
    TQExecuteSection execute = ExecuteRecord;
    for (const auto& b : ProjectBindings())
        Store(*this, project, b);
    project.UpdateDate = Now();
    for (const auto& b : ExecuteBindings())
        Store(*this, execute, b);
    execute.Times.clear();
    const int rows = lsvTimeSetting.Count();
    for (int n = 0; n < rows; ++n)
        execute.Times.push_back(props::TimeOfRow(Row(n)));
    execute.Appointment = props::AppointmentOf(chkInterval.Checked(), chkSetTime.Checked(),
                                               chkOnIdle.Checked(), execute.Times.size());
    if (props::PathProblem problem = props::ProjectPathProblem(project, ProjectItems)) {
        services_.prompter->Message(Owner(), problem.caption, problem.text, MB_OK | MB_ICONERROR);
        return;
    }
    ProjectRecord = std::move(project);
    ExecuteRecord = std::move(execute);
    EndModal(IDOK);
}

// ---- item mode -----------------------------------------------------------------------------

void TfrmProperty::FormShowItem() {
    for (auto name :
         {str::kTimingAlways, str::kTimingCompleteOnly, str::kTimingRealtime, str::kTimingNever})
        cmbTiming.Add(std::string(name));
    for (const std::string& sub : DestinationSubFolders)
        cmbDestinationSubFolder.Add(sub);
    shownPages_ = {kPageItem};
    pgcProperty.AddTab(std::string(str::kPropTabItem));
    ShowPage(kPageItem);

    const bool folder = ItemRecord.Category == kCategoryFolder;
    EnableAll({&grpFolderSetting, &chkSubFolder, &edtFileMask, &edtExcludeMask, &chkSynchronize,
               &chkUseTable, &lblFileMask, &lblExcludeMask},
              folder);
    edtAddress.SetText(ItemRecord.Address);
    for (const auto& b : ItemBindings())
        if (folder || !b.folderOnly) Load(*this, ItemRecord, b);
    if (ItemRecord.Category == kCategoryRegistry) chkCompress.Enable(false);
    SetWindowTextW(Handle(),
                   Wide(props::Format(str::kPropItemCaption, {ItemRecord.Address})).c_str());
}

void TfrmProperty::edtAddressButtonClick() {
    if (ItemRecord.Category == kCategoryRegistry) {
        if (services_.shell) services_.shell->Open("regedit", "");
        return;
    }
    if (io::DirectoryExists(edtAddress.Text())) {
        std::string folder = PickFolder(std::string(str::kPropPickFolderAddress));
        if (!folder.empty()) edtAddress.SetText(AdjustTrailingDelimiter(folder, true));
        return;
    }
    std::string file =
        PickFile(std::string(str::kPropPickFileAddress), std::string(str::kPropAllFilesFilter));
    if (!file.empty()) edtAddress.SetText(file);
}

void TfrmProperty::OkItem() {
    if (ItemRecord.Category == kCategoryRegistry && cmbTiming.ItemIndex() == kTimingRealtime) {
        int answer = services_.prompter->Message(Owner(), std::string(str::kPropItemErrorCaption),
                                                 std::string(str::kPropRegistryRealtimeText),
                                                 MB_YESNO | MB_ICONQUESTION);
        cmbTiming.SetItemIndex(answer == IDYES ? kTimingAlways : kTimingCompleteOnly);
    }
    if (ItemRecord.Category == kCategoryFolder && cmbDestinationSubFolder.Text().empty()) {
        services_.prompter->Message(Owner(), std::string(str::kPropFolderItemErrorCaption),
                                    std::string(str::kPropFolderNeedsSubFolderText),
                                    MB_OK | MB_ICONERROR);
        return;
    }
    TQItem item = ItemRecord;
    item.Address = AdjustTrailingDelimiter(edtAddress.Text(), false);
    const bool folderControls = grpFolderSetting.Enabled();
    for (const auto& b : ItemBindings())
        if (folderControls || !b.folderOnly) Store(*this, item, b);
    if (props::PathProblem problem = props::ItemPathProblem(item, ProjectDestination)) {
        services_.prompter->Message(Owner(), problem.caption, problem.text, MB_OK | MB_ICONERROR);
        return;
    }
    ItemRecord = std::move(item);
    EndModal(IDOK);
}

// ---- program mode --------------------------------------------------------------------------

void TfrmProperty::FormShowProgram() {
    if (!tmrIdle.Start(Handle(), kTimerIdle, 1000)) ThrowLastError();
    for (auto name : str::kPropProgressPositions)
        cmbProgressPosition.Add(std::string(name));
    if (services_.listUpdate)
        listSubscription_ = services_.listUpdate->Subscribe([this] { RefillProjectList(); });
    RefillProjectList();

    shownPages_ = {kPageGeneral, kPageActiveList, kPageIdle};
    pgcProperty.AddTab(std::string(str::kPropTabGeneral));
    pgcProperty.AddTab(std::string(str::kPropTabActiveList));
    pgcProperty.AddTab(std::string(str::kPropTabIdle));
    ShowPage(kPageGeneral);
    SetWindowTextW(Handle(), Wide(str::kPropProgramCaption).c_str());

    const TQOrvaneProperty& s = *services_.settings;
    for (const auto& b : SettingsBindings())
        Load(*this, s, b);
    if (s.IdleDecision == 1) {
        rdbCPU.SetChecked(true);
        speIdleCPU.SetValue(s.IdleValue);
    } else {
        rdbOII.SetChecked(true);
        trbAllowableErrorRange.SetPosition(s.IdleValue);
    }
    chkGoverningClick();
    trbKernelPriorityChange();
}

void TfrmProperty::chkGoverningClick() {
    EnableAll({&lblProgressPosition, &cmbProgressPosition, &chkProgressShowInDetail},
              chkProgressVisible.Checked());
    EnableAll({&chkLogAppend, &lblLogPath, &edtLogPath, &lblLogSizeLimit, &speLogSizeLimit,
               &lblLogSizeLimitUnit},
              chkLogCreation.Checked());
    const bool oii = rdbOII.Checked();
    EnableAll({&trbAllowableErrorRange, &lblAllowableErrorRange}, oii);
    EnableAll({&speIdleCPU, &lblIdleCPU, &lblIdleCPUUnit}, rdbCPU.Checked());
}

void TfrmProperty::rdbIdleClick(int) {
    lblIsIdle.SetText(std::string(str::kPropPleaseWait));
    chkGoverningClick();
}

void TfrmProperty::trbKernelPriorityChange() {
    const int p = trbKernelPriority.Position();
    lblPriority.SetText(p >= 0 && p < 3 ? std::string(str::kPropPriorities[p]) : std::string());
}

void TfrmProperty::edtLogPathButtonClick() {
    std::string file =
        PickFile(std::string(str::kPropPickLogFile), std::string(str::kPropAllFilesFilter));
    if (!file.empty()) edtLogPath.SetText(file);
}

void TfrmProperty::btnRegisterClick() {
    WaitCursor wait;
    if (services_.registerStartup) services_.registerStartup();
}

void TfrmProperty::btnCancelRegisterClick() {
    WaitCursor wait;
    if (services_.unregisterStartup) services_.unregisterStartup();
}

std::vector<std::pair<std::string, bool>> TfrmProperty::ListRows() const {
    std::vector<std::pair<std::string, bool>> rows;
    const int n = clbProjectList.Count();
    for (int i = 0; i < n; ++i)
        rows.emplace_back(clbProjectList.ItemText(i), clbProjectList.Checked(i));
    return rows;
}

void TfrmProperty::FillListRows(const std::vector<std::pair<std::string, bool>>& rows) {
    filling_ = true;
    clbProjectList.BeginUpdate();
    clbProjectList.Clear();
    for (const auto& [name, active] : rows)
        clbProjectList.Add(name, active);
    clbProjectList.EndUpdate();
    filling_ = false;
}

void TfrmProperty::RefillProjectList() {
    if (!clbProjectList.Handle() || !services_.manager) return;
    std::vector<std::pair<std::string, bool>> rows;
    for (const TQProjectSection& p : services_.manager->ProjectSections)
        rows.emplace_back(p.Name, p.Active);
    FillListRows(rows);
}

void TfrmProperty::RewriteProjectList() {
    if (!services_.manager) return;
    TQProjectSections records;
    for (const auto& [name, active] : ListRows()) {
        TQProjectSection p;
        p.Name = name;
        p.Active = active;
        records.push_back(std::move(p));
    }
    services_.manager->RewriteList(std::move(records));
}

void TfrmProperty::clbProjectListChanged() {
    if (!filling_) RewriteProjectList();
}

void TfrmProperty::btnMoveProjectClick(int tag) {
    const int index = clbProjectList.ItemIndex();
    if (index < 0) return;
    auto rows = ListRows();
    const int moved = props::MoveRow(rows, index, tag == 1);
    FillListRows(rows);
    clbProjectList.SetItemIndex(moved);
    RewriteProjectList();
}

void TfrmProperty::btnAllProjectClick(int tag) {
    filling_ = true;
    clbProjectList.CheckAll(tag == 0);
    filling_ = false;
    RewriteProjectList();
}

void TfrmProperty::btnNewProjectClick() {
    TQProjectSection project;
    TQExecuteSection execute;
    if (!services_.newProject || !services_.newProject(Handle(), project, execute)) return;
    if (!services_.manager) return;
    WriteNewProject(*services_.manager, {project, execute});
}

void TfrmProperty::btnAddProjectClick() {
    std::string file =
        PickFile(std::string(str::kPropAddProjectTitle), std::string(str::kPropProjectFileFilter));
    if (file.empty() || !services_.manager) return;
    // Only a project file is listed: anything else would be written as a project at its
    // first run.
    IniDocument doc;
    if (LoadIniFile(file, doc) != 0 || !IsProjectDocument(doc)) {
        services_.prompter->Message(Owner(), std::string(str::kPropNotAProjectCaption),
                                    str::Format1(str::kPropNotAProjectText, file),
                                    MB_ICONERROR | MB_OK);
        return;
    }
    services_.manager->AddToList(file);
}

void TfrmProperty::btnDeleteProjectClick() {
    const int index = clbProjectList.ItemIndex();
    if (index < 0 || !services_.manager) return;
    const std::string text =
        props::Format(str::kPropDeleteProjectText, {clbProjectList.ItemText(index)});
    // The row's project by its file: a reload while the question is open may move it.
    const TQProjectSections& before = services_.manager->ProjectSections;
    const std::string path = static_cast<size_t>(index) < before.size()
                                 ? before[static_cast<size_t>(index)].ProjectPath
                                 : std::string();
    if (services_.prompter->Message(Owner(), std::string(str::kPropDeleteProjectCaption), text,
                                    MB_YESNO | MB_ICONINFORMATION) != IDYES)
        return;
    const TQProjectSections& now = services_.manager->ProjectSections;
    if (path == kNotFound) {
        if (static_cast<size_t>(index) < now.size() &&
            now[static_cast<size_t>(index)].ProjectPath == kNotFound)
            services_.manager->RemoveFromListAt(static_cast<size_t>(index));
        return;
    }
    for (size_t i = 0; i < now.size(); ++i)
        if (EqualsNoCase(now[i].ProjectPath, path)) {
            services_.manager->RemoveFromListAt(i);
            return;
        }
}

void TfrmProperty::tmrIdleTimer() {
    props::IdleTickInput in;
    in.now = services_.tickCount ? services_.tickCount() : GetTickCount();
    in.cpu = services_.cpuUsage ? services_.cpuUsage() : -1;
    in.oii = services_.oiiValue ? services_.oiiValue() : 0;
    in.oiiChosen = rdbOII.Checked();
    in.tolerance = trbAllowableErrorRange.Position();
    in.cpuLimit = speIdleCPU.Value();
    props::IdleTickView v = props::IdleTick(idle_, in);
    lblIsIdle.SetText(v.isIdle);
    lblCPUUsage.SetText(v.cpu);
    if (!v.cpuEnabled) lblCPUUsage.Enable(false);
    lblOIIValue.SetText(v.oii);
}

void TfrmProperty::OkProgram() {
    TQOrvaneProperty& s = *services_.settings;
    s.Automatic = chkAutomatic.Checked();
    if (services_.updateTrayIcon) services_.updateTrayIcon();
    for (const auto& b : SettingsBindings())
        Store(*this, s, b);
    if (rdbOII.Checked()) {
        s.IdleDecision = 0;
        s.IdleValue = static_cast<uint8_t>(trbAllowableErrorRange.Position());
    } else {
        s.IdleDecision = 1;
        s.IdleValue = static_cast<uint8_t>(speIdleCPU.Value());
    }
    if (services_.saveSettings) services_.saveSettings();
    EndModal(IDOK);
}

// ---- the frame -----------------------------------------------------------------------------

void TfrmProperty::btnOkClick() {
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

void TfrmProperty::btnCancelClick() {
    EndModal(IDCANCEL);
}

void TfrmProperty::BitBtn4Click() {
    const unsigned topic = Mode == kModeItem ? 5 : Mode == kModeProgram ? 7 : 6;
    if (services_.help) services_.help->ShowContext(Owner(), services_.helpFile, topic);
}

void TfrmProperty::OnHelp(const HELPINFO& info) {
    if (info.iContextType != HELPINFO_WINDOW || !services_.help) return;
    HWND target = static_cast<HWND>(info.hItemHandle);
    for (const auto& page : pages_)
        for (const ui::Control* c : page) {
            const auto* e = dynamic_cast<const EllipsisEdit*>(c);
            if ((c->Handle() == target || (e && e->Ellipsis.Handle() == target)) &&
                c->HelpContext() != 0) {
                unsigned context = static_cast<unsigned>(c->HelpContext());
                if (Mode == kModeItem) context += help::kItemControlTopicBase;
                services_.help->ShowContext(Owner(), services_.helpFile, context);
                return;
            }
        }
}

void TfrmProperty::Command(int id, int code) {
    const int button = id - EllipsisEdit::kButtonIdOffset;
    if (code == BN_CLICKED) {
        switch (button) {
        case kEdtDestination:
            edtDestinationButtonClick(0);
            return;
        case kEdtHistoryDestination:
            edtDestinationButtonClick(1);
            return;
        case kEdtDestinationSerial:
            edtSerialButtonClick(0);
            return;
        case kEdtHistoryDestinationSerial:
            edtSerialButtonClick(1);
            return;
        case kEdtAddress:
            edtAddressButtonClick();
            return;
        case kEdtLogPath:
            edtLogPathButtonClick();
            return;
        default:
            break;
        }
    }
    switch (id) {
    case kBtnOk:
        btnOkClick();
        break;
    case kBtnCancel:
        btnCancelClick();
        break;
    case kBitBtn4:
        BitBtn4Click();
        break;
    case kEdtDestination:
    case kEdtHistoryDestination: {
        const int tag = id == kEdtHistoryDestination ? 1 : 0;
        if (code == EN_CHANGE) edtDestinationChange(tag);
        if (code == EN_KILLFOCUS) edtDestinationExit(tag);
        break;
    }
    case kChkInterval:
        chkTriggerClick(0);
        break;
    case kChkSetTime:
        chkTriggerClick(1);
        break;
    case kChkOnIdle:
        chkTriggerClick(2);
        break;
    case kBtnAdd:
        btnAddClick(0);
        break;
    case kBtnChange:
        btnAddClick(1);
        break;
    case kBtnDelete:
        btnDeleteClick();
        break;
    case kChkProgressVisible:
    case kChkLogCreation:
        chkGoverningClick();
        break;
    case kRdbOII:
        rdbIdleClick(0);
        break;
    case kRdbCPU:
        rdbIdleClick(1);
        break;
    case kBtnRegister:
        btnRegisterClick();
        break;
    case kBtnCancelRegister:
        btnCancelRegisterClick();
        break;
    case kBtnUpProject:
        btnMoveProjectClick(1);
        break;
    case kBtnDownProject:
        btnMoveProjectClick(0);
        break;
    case kBtnNewProject:
        btnNewProjectClick();
        break;
    case kBtnAddProject:
        btnAddProjectClick();
        break;
    case kBtnDeleteProject:
        btnDeleteProjectClick();
        break;
    case kBtnAllProjectActive:
        btnAllProjectClick(0);
        break;
    case kBtnAllProjectDeActive:
        btnAllProjectClick(1);
        break;
    default:
        break;
    }
}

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

LRESULT TfrmProperty::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        if (lParam)
            Command(LOWORD(wParam), HIWORD(wParam));
        else if (LOWORD(wParam) == IDOK)
            btnOkClick(); // Enter through the dialog manager
        else if (LOWORD(wParam) == IDCANCEL)
            btnCancelClick(); // Esc
        return 0;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->idFrom == kPgc && hdr->code == TCN_SELCHANGE) {
            const int tab = pgcProperty.Index();
            if (tab >= 0 && tab < static_cast<int>(shownPages_.size()))
                ShowPage(shownPages_[static_cast<size_t>(tab)]);
        } else if (hdr->idFrom == kClbProjectList && hdr->code == LVN_ITEMCHANGED) {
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
    case WM_HELP:
        OnHelp(*reinterpret_cast<const HELPINFO*>(lParam));
        return TRUE;
    case WM_ERASEBKGND: {
        // Group boxes paint no inside: the form's face shows through them.
        RECT r{};
        GetClientRect(Handle(), &r);
        FillRect(reinterpret_cast<HDC>(wParam), &r, GetSysColorBrush(COLOR_BTNFACE));
        return 1;
    }
    case WM_CLOSE:
        btnCancelClick();
        return 0;
    case WM_DESTROY:
        tmrIdle.Stop();
        listSubscription_.Reset();
        return 0;
    default:
        return Default(msg, wParam, lParam);
    }
}

void TfrmProperty::OnDestroyed() {}

} // namespace orv
