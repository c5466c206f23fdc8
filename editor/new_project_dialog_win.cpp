/*
 * Runs the modal dialog that gathers the records of a new project. The constructor proposes a path
 * and default records, OnInit lays out the controls and shows those records, and the bindings then
 * carry values between the controls and records_. OK stores the fields and tests the path on disk
 * before it lets the dialog close. No project file is written here, but OK may create a missing
 * folder. ShowNewProjectDialog hands out the records, and NewProjectHook wraps it for callers that
 * keep two separate records.
 */
#include "editor/new_project_dialog_win.h"

#include "common/file_io.h"
#include "common/last_error_win.h"
#include "common/paths.h"
#include "common/win_text_win.h"
#include "platform/shell_win.h"
#include "strings/orvane_string.h"
#include "ui/dpi_win.h"
#include "ui/font_win.h"
#include "ui/binding_win.h"
#include "ui/layout_win.h"

#include <shlobj.h>

#include <array>
#include <system_error>

namespace orv {

namespace {

constexpr int kClientWidth = 420, kClientHeight = 252;

using Row = ui::LayoutRow<TfrmNewProject>;
using K = ui::ControlKind;
using F = TfrmNewProject;
constexpr int kHelpContext = TfrmNewProject::kHelpContext;

// clang-format off
const std::array<Row, 12> kRows{{
    {K::Label, &F::lblMessage, {10, 10, 400, 64}, str::kNewProjectIntro.data()},
    {K::Label, &F::lblHeading, {10, 82, 300, 16}, str::kNewProjectHeading.data()},
    {K::Label, &F::lblName, {22, 109, 88, 16}, str::kNewProjectNameLabel.data()},
    {K::Edit, &F::edtName, {112, 106, 296, 21}, "", str::kNewProjectNameHint.data(), 101, F::kIdName},
    {K::Label, &F::lblSavePath, {22, 137, 88, 16}, str::kNewProjectSavePathLabel.data()},
    {K::Edit, &F::edtSavePath, {112, 134, 268, 21}, "", str::kNewProjectSavePathHint.data(), 102,
     F::kIdSavePath},
    {K::Button, &F::btnSelectPath, {384, 133, 24, 23}, str::kNewProjectEllipsis.data(),
     str::kNewProjectSelectPathHint.data(), 103, F::kIdSelectPath},
    {K::CheckBox, &F::chkActiveOVP, {112, 162, 296, 20}, str::kNewProjectActiveLabel.data(),
     str::kNewProjectActiveHint.data(), 104, F::kIdActive},
    {K::Button, &F::btnDetailSetting, {112, 188, 130, 25}, str::kNewProjectDetailLabel.data(),
     str::kNewProjectDetailHint.data(), 105, F::kIdDetail},
    {K::Button, &F::btnHelp, {10, 220, 86, 25}, str::kNewProjectHelp.data(), "",
     kHelpContext, F::kIdHelp},
    {K::DefaultButton, &F::btnOk, {232, 220, 86, 25}, str::kNewProjectOk.data(), "", 0, IDOK},
    {K::Button, &F::btnCancel, {322, 220, 86, 25}, str::kNewProjectCancel.data(), "", 0, IDCANCEL},
}};
// clang-format on

const std::array<ui::CommandRow<F>, 3> kCommands{{
    {F::kIdDetail, &F::btnDetailSettingClick},
    {F::kIdSelectPath, &F::btnSelectPathClick},
    {F::kIdHelp, &F::btnHelpClick},
}};

// The controls that show fields of the project record, read by OK and the details button's
// first step, written back after the details (the same bindings as the project properties).
using B = ui::Binding<F, TQProjectSection>;
const std::array<B, 3> kBindings{{
    {&F::edtSavePath, &TQProjectSection::ProjectPath},
    {&F::edtName, &TQProjectSection::Name, ui::TextRule::Required, str::kNewProjectNameLabel},
    {&F::chkActiveOVP, &TQProjectSection::Active},
}};

std::string S(std::string_view v) {
    return std::string(v);
}

} // namespace

TfrmNewProject::TfrmNewProject(NewProjectServices services)
    : ui::Dialog({L"TfrmNewProject", kClientWidth, kClientHeight, kHelpContext}),
      services_(std::move(services)) {
    SetErrorSink(services_.errors);
    SetPrompter(services_.prompter);
    SetHelp(services_.help, services_.helpFile);
    // The first free number is proposed: with Project1.ovp and Project2.ovp present, that is
    // Project3.ovp. records_ must be filled before OnInit runs, because ShowFields reads it.
    const std::string path = ProposedSavePath(
        services_.programDir, [](const std::string& p) { return io::FileExists(p); });
    records_ = DefaultNewProject(path, services_.now(), services_.destinationRoot);
    if (!Build(nullptr))
        ThrowLastError();
}

void TfrmNewProject::OnInit() {
    SetCaption(S(str::kNewProjectCaption));
    Lay<F>(kRows);
    Commands<F>(kCommands);
    CheckBindings<F>(kBindings);
    // Kept in a member because the heading goes on drawing with the font after OnInit returns.
    bold_ = BoldFontOf(FormFont());
    lblHeading.SetFont(bold_.Get());
    ShowFields();
}

void TfrmNewProject::ShowFields() {
    ui::LoadAll(*this, records_.project, kBindings);
}

// Copies the controls into the record and stamps both dates from one clock reading, so that they
// are equal. Each call stamps anew: after OK the dates are those of the press, not of the dialog's
// opening.
void TfrmNewProject::StoreFields() {
    ui::StoreAll(*this, records_.project, kBindings);
    const DateTime now = services_.now();
    records_.project.UpdateDate = now;
    records_.project.FirstCreatedDate = now;
}

void TfrmNewProject::btnOkClick() {
    PressOK();
}

void TfrmNewProject::OnOK() {
    StoreFields();
    // The caller writes the project where the path says: what is there is asked about first,
    // and a path that cannot take a project keeps the dialog open.
    const std::string& path = records_.project.ProjectPath;
    // A window handle carries only 32 significant bits even in 64-bit Windows, so the narrowing
    // loses nothing.
    const unsigned long owner = reinterpret_cast<uintptr_t>(Handle());
    // Every answer that keeps the dialog open leaves the user in the save path, selected.
    auto say = [&](const std::string& text, unsigned flags) {
        // Without a prompter the answer is IDNO, so replacing a project or creating a folder
        // counts as refused.
        const int answer =
            services_.prompter
                ? services_.prompter->Message(owner, S(str::kNewProjectCaption), text, flags)
                : IDNO;
        SelectField(edtSavePath);
        return answer;
    };
    // A case that breaks goes on to EndModal; one that returns leaves the dialog open for another
    // try.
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
        // Yes only lets the dialog close; the old file stays as it is until the caller writes the
        // records.
        if (say(str::Format1(str::kNewProjectReplaceText, path), MB_ICONWARNING | MB_YESNO) !=
            IDYES)
            return;
        break;
    case SavePathState::FolderMissing: {
        const std::string folder = ExtractFilePath(path);
        if (say(str::Format1(str::kNewProjectFolderMissingText, folder),
                MB_ICONQUESTION | MB_YESNO) != IDYES)
            return;
        // Zero means success; any other value is a system error code whose text goes into the
        // message.
        if (int err = io::CreateDirectories(folder)) {
            say(str::FormatAll(str::kNewProjectFolderFailedText,
                               {folder, SystemErrorText(static_cast<unsigned long>(err))}),
                MB_ICONERROR | MB_OK);
            return;
        }
        break;
    }
    }
    EndModal(IDOK);
}

void TfrmNewProject::btnCancelClick() {
    PressCancel();
}

void TfrmNewProject::btnDetailSettingClick() {
    // The properties must start from what is typed now, not from the values last stored.
    StoreFields();
    if (!services_.projectProperties) return;
    // Edited as a copy, so that cancelling the properties leaves records_ untouched.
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
    // Taken from the control, since records_ may lag behind what has been typed.
    r.initial = edtSavePath.Text();
    ui::PromptAnswer a = services_.prompter->Ask(r);
    if (a.button != IDOK || a.value.empty()) return;
    // A name typed without an extension is still a project file.
    if (ExtractFileExt(a.value).empty()) a.value += ".ovp";
    edtSavePath.SetText(a.value);
}

void TfrmNewProject::btnHelpClick() {
    PressHelp();
}

// Returns an empty string when no documents folder is found, and DefaultNewProject then places the
// destinations beside the save path. The folder constant has to end with "\", as a destination
// root must.
std::string DefaultDestinationRoot() {
    const std::string folder = platform::SpecialFolderPath(CSIDL_PERSONAL);
    if (folder.empty()) return {};
    return AdjustTrailingDelimiter(folder, true) + S(str::kNewProjectDestinationFolder);
}

std::optional<NewProjectRecords> ShowNewProjectDialog(ui::ModalRunner& runner, HWND owner,
                                                      const NewProjectServices& services) {
    TfrmNewProject form(services);
    if (runner.Run(form, owner) != IDOK) return std::nullopt;
    // Copied out, because the form and its records end with this function.
    return form.Records();
}

std::function<bool(HWND, TQProjectSection&, TQExecuteSection&)>
NewProjectHook(ui::ModalRunner& runner, NewProjectServices services) {
    // runner is captured by reference and must outlive the returned function; services is copied,
    // but the objects its pointers name must live as long too. On cancel the caller's records stay
    // unchanged.
    return [&runner, services](HWND owner, TQProjectSection& project, TQExecuteSection& execute) {
        std::optional<NewProjectRecords> r = ShowNewProjectDialog(runner, owner, services);
        if (!r) return false;
        project = r->project;
        execute = r->execute;
        return true;
    };
}

} // namespace orv
