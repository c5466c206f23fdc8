#include "editor/new_project_dialog_win.h"

#include "common/file_io.h"
#include "common/paths.h"
#include "common/win_text.h"
#include "platform/shell.h"
#include "strings/orvane_string.h"
#include "ui/dpi_win.h"
#include "ui/font.h"
#include "ui/layout.h"

#include <shlobj.h>

#include <array>
#include <system_error>

namespace orv {

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP | WS_EX_CONTROLPARENT;
constexpr int kClientWidth = 420, kClientHeight = 252;

// The controls that show fields of the project record: one row per field, read by OK and the
// details button's first step, written back after the details.
struct TextField {
    ui::Edit TfrmNewProject::*control;
    std::string TQProjectSection::*field;
};
struct CheckField {
    ui::CheckBox TfrmNewProject::*control;
    bool TQProjectSection::*field;
};
constexpr std::array<TextField, 2> kTextFields{{
    {&TfrmNewProject::edtSavePath, &TQProjectSection::ProjectPath},
    {&TfrmNewProject::edtName, &TQProjectSection::Name},
}};
constexpr std::array<CheckField, 1> kCheckFields{{
    {&TfrmNewProject::chkActiveOVP, &TQProjectSection::Active},
}};

[[noreturn]] void ThrowLastError() {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
}

std::string S(std::string_view v) {
    return std::string(v);
}

} // namespace

TfrmNewProject::TfrmNewProject(NewProjectServices services) : services_(std::move(services)) {
    SetErrorSink(services_.errors);
    const std::string path = ProposedSavePath(
        services_.programDir, [](const std::string& p) { return io::FileExists(p); });
    records_ = DefaultNewProject(path, services_.now(), services_.destinationRoot);

    ui::InitCommonControlClasses();
    ui::WindowClass cls;
    cls.name = L"TfrmNewProject";
    const int dpi = ui::DpiOf(nullptr);
    RECT place = CentredPlace(kClientWidth, kClientHeight, kStyle, kExStyle, dpi);
    if (!Create(cls, Wide(str::kNewProjectCaption), kStyle, kExStyle,
                {place.left, place.top, place.right - place.left, place.bottom - place.top}))
        ThrowLastError();
    font_ = ui::CreateFormFont(dpi);
    bold_ = BoldFontOf(font_.Get());
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    tips_.Create(Handle());

    using Row = ui::LayoutRow<TfrmNewProject>;
    using K = ui::ControlKind;
    using F = TfrmNewProject;
    const std::array<Row, 12> rows{{
        {K::Custom, &F::lblMessage, {10, 10, 400, 64}, str::kNewProjectIntro.data()},
        {K::Custom, &F::lblHeading, {10, 82, 300, 16}, str::kNewProjectHeading.data()},
        {K::Custom, &F::lblName, {22, 109, 88, 16}, str::kNewProjectNameLabel.data()},
        {K::Edit,
         &F::edtName,
         {112, 106, 296, 21},
         "",
         str::kNewProjectNameHint.data(),
         101,
         kIdName},
        {K::Custom, &F::lblSavePath, {22, 137, 88, 16}, str::kNewProjectSavePathLabel.data()},
        {K::Edit,
         &F::edtSavePath,
         {112, 134, 268, 21},
         "",
         str::kNewProjectSavePathHint.data(),
         102,
         kIdSavePath},
        {K::Button,
         &F::btnSelectPath,
         {384, 133, 24, 23},
         str::kNewProjectEllipsis.data(),
         str::kNewProjectSelectPathHint.data(),
         103,
         kIdSelectPath},
        {K::CheckBox,
         &F::chkActiveOVP,
         {112, 162, 296, 20},
         str::kNewProjectActiveLabel.data(),
         str::kNewProjectActiveHint.data(),
         104,
         kIdActive},
        {K::Button,
         &F::btnDetailSetting,
         {112, 188, 130, 25},
         str::kNewProjectDetailLabel.data(),
         str::kNewProjectDetailHint.data(),
         105,
         kIdDetail},
        {K::Button,
         &F::btnHelp,
         {10, 220, 86, 25},
         str::kNewProjectHelp.data(),
         "",
         kHelpContext,
         kIdHelp},
        {K::DefaultButton, &F::btnOk, {232, 220, 86, 25}, str::kNewProjectOk.data(), "", 0, IDOK},
        {K::Button,
         &F::btnCancel,
         {322, 220, 86, 25},
         str::kNewProjectCancel.data(),
         "",
         0,
         IDCANCEL},
    }};
    ui::CreateFromLayout<TfrmNewProject>(*this, Handle(), rows, dpi, font_.Get(), &tips_);
    lblHeading.SetFont(bold_.Get());
    ShowFields();
}

void TfrmNewProject::ShowFields() {
    for (const TextField& f : kTextFields)
        (this->*f.control).SetText(records_.project.*f.field);
    for (const CheckField& f : kCheckFields)
        (this->*f.control).SetChecked(records_.project.*f.field);
}

void TfrmNewProject::StoreFields() {
    for (const TextField& f : kTextFields)
        records_.project.*f.field = (this->*f.control).Text();
    for (const CheckField& f : kCheckFields)
        records_.project.*f.field = (this->*f.control).Checked();
    const DateTime now = services_.now();
    records_.project.UpdateDate = now;
    records_.project.FirstCreatedDate = now;
}

bool TfrmNewProject::OpenModal(HWND owner) {
    if (!Handle()) return false;
    SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
    edtName.Focus();
    edtName.SelectAll();
    return true;
}

void TfrmNewProject::btnOkClick() {
    StoreFields();
    // The caller writes the project where the path says: what is there is asked about first,
    // and a path that cannot take a project keeps the dialog open.
    const std::string& path = records_.project.ProjectPath;
    const unsigned long owner = reinterpret_cast<uintptr_t>(Handle());
    auto say = [&](const std::string& text, unsigned flags) {
        return services_.prompter
                   ? services_.prompter->Message(owner, S(str::kNewProjectCaption), text, flags)
                   : IDNO;
    };
    switch (CheckSavePath(path)) {
    case SavePathState::Free:
        break;
    case SavePathState::Empty:
        say(S(str::kNewProjectNoPathText), MB_ICONERROR | MB_OK);
        return;
    case SavePathState::NotAProject:
        say(str::Format1(str::kNewProjectNotAProjectText, path), MB_ICONERROR | MB_OK);
        return;
    case SavePathState::ExistingProject:
        if (say(str::Format1(str::kNewProjectReplaceText, path), MB_ICONWARNING | MB_YESNO) !=
            IDYES)
            return;
        break;
    case SavePathState::FolderMissing: {
        const std::string folder = ExtractFilePath(path);
        if (say(str::Format1(str::kNewProjectFolderMissingText, folder),
                MB_ICONQUESTION | MB_YESNO) != IDYES)
            return;
        if (int err = io::CreateDirectories(folder)) {
            say(str::FormatAll(str::kNewProjectFolderFailedText,
                               {folder, std::system_category().message(err)}),
                MB_ICONERROR | MB_OK);
            return;
        }
        break;
    }
    }
    EndModal(IDOK);
}

void TfrmNewProject::btnCancelClick() {
    EndModal(IDCANCEL);
}

void TfrmNewProject::btnDetailSettingClick() {
    StoreFields();
    if (!services_.projectProperties) return;
    NewProjectRecords copy = records_;
    if (!services_.projectProperties(Handle(), copy)) return;
    records_ = std::move(copy);
    ShowFields();
}

void TfrmNewProject::btnSelectPathClick() {
    if (!services_.prompter) return;
    ui::PromptRequest r;
    r.kind = ui::PromptKind::SaveFile;
    r.owner = reinterpret_cast<uintptr_t>(Handle());
    r.caption = S(str::kNewProjectSaveDialogTitle);
    r.filter = S(str::kNewProjectFileFilter);
    r.initial = edtSavePath.Text();
    ui::PromptAnswer a = services_.prompter->Ask(r);
    if (a.button != IDOK || a.value.empty()) return;
    // A name typed without an extension is still a project file.
    if (ExtractFileExt(a.value).empty()) a.value += ".ovp";
    edtSavePath.SetText(a.value);
}

void TfrmNewProject::btnHelpClick() {
    if (services_.help)
        services_.help->ShowContext(reinterpret_cast<uintptr_t>(Handle()), services_.helpFile,
                                    kHelpContext);
}

LRESULT TfrmNewProject::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        if (HIWORD(wParam) != BN_CLICKED) break;
        switch (LOWORD(wParam)) {
        case IDOK:
            btnOkClick();
            return 0;
        case IDCANCEL:
            btnCancelClick();
            return 0;
        case kIdDetail:
            btnDetailSettingClick();
            return 0;
        case kIdSelectPath:
            btnSelectPathClick();
            return 0;
        case kIdHelp:
            btnHelpClick();
            return 0;
        }
        break;
    case WM_CLOSE:
        btnCancelClick();
        return 0;
    case WM_HELP: {
        const int context = HelpContextFor(
            *reinterpret_cast<const HELPINFO*>(lParam),
            {&edtName, &edtSavePath, &btnSelectPath, &chkActiveOVP, &btnDetailSetting},
            kHelpContext);
        if (services_.help)
            services_.help->ShowContext(reinterpret_cast<uintptr_t>(Handle()), services_.helpFile,
                                        static_cast<unsigned>(context));
        return TRUE;
    }
    }
    return Default(msg, wParam, lParam);
}

std::string DefaultDestinationRoot() {
    const std::string folder = platform::SpecialFolderPath(CSIDL_PERSONAL);
    if (folder.empty()) return {};
    return AdjustTrailingDelimiter(folder, true) + S(str::kNewProjectDestinationFolder);
}

std::optional<NewProjectRecords> ShowNewProjectDialog(ui::ModalRunner& runner, HWND owner,
                                                      const NewProjectServices& services) {
    TfrmNewProject form(services);
    if (runner.Run(form, owner) != IDOK) return std::nullopt;
    return form.Records();
}

std::function<bool(HWND, TQProjectSection&, TQExecuteSection&)>
NewProjectHook(ui::ModalRunner& runner, NewProjectServices services) {
    return [&runner, services](HWND owner, TQProjectSection& project, TQExecuteSection& execute) {
        std::optional<NewProjectRecords> r = ShowNewProjectDialog(runner, owner, services);
        if (!r) return false;
        project = r->project;
        execute = r->execute;
        return true;
    };
}

std::function<bool(HWND, NewProjectRecords&)> ProjectPropertiesDetails(ui::ModalRunner& runner,
                                                                       PropertyServices services) {
    services.runner = &runner;
    return [&runner, services](HWND owner, NewProjectRecords& records) {
        TfrmProperty form(services);
        form.Mode = kModeProject;
        form.ProjectRecord = records.project;
        form.ExecuteRecord = records.execute;
        if (runner.Run(form, owner) != IDOK) return false;
        records.project = form.ProjectRecord;
        records.execute = form.ExecuteRecord;
        return true;
    };
}

} // namespace orv
