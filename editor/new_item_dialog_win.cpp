/*
 * Runs the add-item wizard as one dialog whose three pages share the same client area, with page
 * turns done by hiding and showing controls. OnInit lays out the controls, registers the field
 * checks, groups the controls into pages and sets the defaults; SetActivePage then keeps active_
 * on the page shown. The checks, the initial focus and the Next button all read active_, so it
 * must be set before the dialog runs. Path and property pages form a two-step run, while the
 * registry page is a run of its own. When the dialog closes with OK, ShowNewItemWizard reads the
 * controls into a NewItemInput.
 */
#include "editor/new_item_dialog_win.h"

#include "common/last_error_win.h"
#include "common/win_text_win.h"
#include "strings/orvane_string.h"
#include "ui/dpi_win.h"
#include "ui/font_win.h"
#include "ui/field_check.h"
#include "ui/layout_win.h"

#include <commdlg.h>

#include <algorithm>
#include <array>
#include <system_error>

namespace orv {

namespace {

// The button row fits this size: Cancel ends at 350 + 78 = 428, which leaves a 12 margin on the
// right, and at 290 + 25 = 315, which leaves 11 below.
constexpr int kClientWidth = 440, kClientHeight = 326;

using Row = ui::LayoutRow<TfrmNewItem>;
using K = ui::ControlKind;
using F = TfrmNewItem;
constexpr int kHelpContext = TfrmNewItem::kHelpContext;

// Rows of different pages overlap on purpose, as each heading sits at 12, 12; SetActivePage shows
// one set at a time. The array size must follow the rows: one too many does not compile, but one
// too few compiles and leaves an empty row at the end.
const std::array<Row, 27> kRows{{
    // tbsItemPath
    {K::Label, &F::lblPathHeading, {12, 12, 416, 16}, str::kNewItemPathHeading.data()},
    {K::Label, &F::lblPathText, {12, 34, 416, 44}, str::kNewItemPathText.data()},
    {K::Custom,
     &F::memAddItems,
     {12, 82, 388, 190},
     "",
     str::kNewItemPathsHint.data(),
     151,
     F::kIdPaths},
    {K::Button,
     &F::btnSelectFiles,
     {404, 82, 24, 23},
     str::kNewProjectEllipsis.data(),
     str::kNewItemSelectFilesHint.data(),
     152,
     F::kIdSelectFiles},
    // tbsItemProperty
    {K::Label, &F::lblPropertyHeading, {12, 12, 416, 16}, str::kNewItemPropertyHeading.data()},
    {K::Label, &F::lblPropertyText, {12, 34, 416, 44}, str::kNewItemPropertyText.data()},
    {K::Label, &F::lblTiming, {24, 89, 120, 16}, str::kNewItemTimingLabel.data()},
    {K::ComboList,
     &F::cmbTiming,
     {148, 86, 160, 22},
     "",
     str::kNewItemTimingHint.data(),
     161,
     F::kIdTiming},
    {K::CheckBox,
     &F::chkCompress,
     {24, 116, 300, 20},
     str::kNewItemCompressLabel.data(),
     str::kNewItemCompressHint.data(),
     162,
     F::kIdCompress},
    {K::CheckBox,
     &F::chkSubFolder,
     {24, 140, 300, 20},
     str::kNewItemSubFolderLabel.data(),
     str::kNewItemSubFolderHint.data(),
     163,
     F::kIdSubFolder},
    {K::CheckBox,
     &F::chkSynchronize,
     {24, 164, 300, 20},
     str::kNewItemSynchronizeLabel.data(),
     str::kNewItemSynchronizeHint.data(),
     164,
     F::kIdSynchronize},
    {K::CheckBox,
     &F::chkUseTable,
     {24, 188, 300, 20},
     str::kNewItemUseTableLabel.data(),
     str::kNewItemUseTableHint.data(),
     165,
     F::kIdUseTable},
    {K::Label, &F::lblFileMask, {24, 219, 120, 16}, str::kNewItemFileMaskLabel.data()},
    {K::Edit,
     &F::edtFileMask,
     {148, 216, 280, 21},
     "",
     str::kNewItemFileMaskHint.data(),
     166,
     F::kIdFileMask},
    {K::Label, &F::lblExcludeMask, {24, 247, 120, 16}, str::kNewItemExcludeMaskLabel.data()},
    {K::Edit,
     &F::edtExcludeMask,
     {148, 244, 280, 21},
     "",
     str::kNewItemExcludeMaskHint.data(),
     167,
     F::kIdExcludeMask},
    // tbsRegItem
    {K::Label, &F::lblRegHeading, {12, 12, 416, 16}, str::kNewItemRegistryHeading.data()},
    {K::Label, &F::lblRegText, {12, 34, 416, 44}, str::kNewItemRegistryText.data()},
    {K::Label, &F::lblRegKey, {24, 97, 140, 16}, str::kNewItemRegKeyLabel.data()},
    {K::ComboEdit,
     &F::cmbRegKey,
     {168, 94, 260, 22},
     "",
     str::kNewItemRegKeyHint.data(),
     171,
     F::kIdRegKey},
    {K::Label, &F::lblRegFile, {24, 129, 140, 16}, str::kNewItemRegFileLabel.data()},
    {K::Edit,
     &F::edtRegFile,
     {168, 126, 260, 21},
     "",
     str::kNewItemRegFileHint.data(),
     172,
     F::kIdRegFile},
    {K::Button,
     &F::btnRegEdit,
     {168, 158, 180, 25},
     str::kNewItemRegEditLabel.data(),
     str::kNewItemRegEditHint.data(),
     173,
     F::kIdRegEdit},
    // below the pages
    {K::Button,
     &F::btnHelp,
     {12, 290, 80, 25},
     str::kNewProjectHelp.data(),
     "",
     kHelpContext,
     F::kIdHelp},
    {K::Button,
     &F::btnPrevious,
     {188, 290, 78, 25},
     str::kNewItemPrevious.data(),
     "",
     0,
     F::kIdPrevious},
    {K::DefaultButton, &F::btnNext, {268, 290, 78, 25}, str::kNewItemNext.data(), "", 0, IDOK},
    {K::Button,
     &F::btnCancel,
     {350, 290, 78, 25},
     str::kNewProjectCancel.data(),
     "",
     0,
     IDCANCEL},
}};

// Next is the default button (IDOK): it turns the page or ends the wizard.
const std::array<ui::CommandRow<F>, 6> kCommands{{
    {IDOK, &F::btnNextClick},
    {F::kIdPrevious, &F::btnPreviousClick},
    {F::kIdSelectFiles, &F::btnSelectFilesClick},
    {F::kIdRegEdit, &F::btnRegEditClick},
    {F::kIdHelp, &F::btnHelpClick},
    {IDCANCEL, &F::btnCancelClick},
}};

std::string S(std::string_view v) {
    return std::string(v);
}

} // namespace

// The body reads services_ and not the parameter, which has been moved from by then. The error
// sink, prompter and help are handed over before Build, so they are in place while the window is
// made.
TfrmNewItem::TfrmNewItem(NewItemServices services)
    : ui::Dialog({L"TfrmNewItem", kClientWidth, kClientHeight, kHelpContext}), FileDrop1(this),
      services_(std::move(services)) {
    SetErrorSink(services_.errors);
    SetPrompter(services_.prompter);
    SetHelp(services_.help, services_.helpFile);
    if (!Build(nullptr))
        ThrowLastError();
}

// The order matters: the controls are laid out first, then filled, and the page lists must be
// complete before SetActivePage at the end walks them.
void TfrmNewItem::OnInit() {
    SetCaption(S(str::kNewItemCaption));
    Lay<F>(kRows);
    Commands<F>(kCommands);
    // The masks are checked when the wizard ends on the page that shows them.
    for (auto [edit, label] : {std::pair{&edtFileMask, str::kNewItemFileMaskLabel},
                               std::pair{&edtExcludeMask, str::kNewItemExcludeMaskLabel}})
        Check({edit,
               [this, edit, name = ui::FieldName(label)] {
                   // The page is looked up when the check runs, not when it is registered. An
                   // empty string means no problem, so a mask on a page that is not shown cannot
                   // keep the wizard open.
                   return active_ == &tbsItemProperty ? ui::MaskProblem(name, edit->Text())
                                                      : std::string();
               },
               true});
    // A registry item needs the key it exports and the file it exports it to.
    Check({&cmbRegKey, [this, name = ui::FieldName(str::kNewItemRegKeyLabel)] {
               // On the path and property pages the registry fields are hidden, so an empty one
               // must not stop the wizard there.
               return active_ == &tbsRegItem ? ui::RequiredProblem(name, cmbRegKey.Text())
                                             : std::string();
           }});
    Check({&edtRegFile, [this, name = ui::FieldName(str::kNewItemRegFileLabel)] {
               return active_ == &tbsRegItem ? ui::RequiredProblem(name, edtRegFile.Text())
                                             : std::string();
           }});
    // A Win32 control does not take over the font it is given, so the member keeps the bold font
    // for the headings.
    bold_ = BoldFontOf(FormFont());
    for (ui::Label* heading : {&lblPathHeading, &lblPropertyHeading, &lblRegHeading})
        heading->SetFont(bold_.Get());

    // Help, Previous, Next and Cancel belong to no page, so page turns never hide them. A control
    // added to a page must be listed here too, or it stays visible on the others.
    tbsItemPath = {S(str::kNewItemPathPage),
                   {&lblPathHeading, &lblPathText, &memAddItems, &btnSelectFiles}};
    tbsItemProperty = {S(str::kNewItemPropertyPage),
                       {&lblPropertyHeading, &lblPropertyText, &lblTiming, &cmbTiming, &chkCompress,
                        &chkSubFolder, &chkSynchronize, &chkUseTable, &lblFileMask, &edtFileMask,
                        &lblExcludeMask, &edtExcludeMask}};
    tbsRegItem = {S(str::kNewItemRegistryPage),
                  {&lblRegHeading, &lblRegText, &lblRegKey, &cmbRegKey, &lblRegFile, &edtRegFile,
                   &btnRegEdit}};

    // Input() returns the combo's index as the timing value, so the entries must stay in the order
    // of the timing constants, with the first constant equal to 0.
    for (int t = kTimingAlways; t <= kTimingNever; ++t)
        cmbTiming.Add(S(str::TimingName(t)));
    cmbTiming.SetItemIndex(kTimingAlways);
    chkSynchronize.SetChecked(true);
    edtFileMask.SetText(S(str::kNewItemDefaultFileMask));
    for (std::string_view key : str::kNewItemRegKeys)
        cmbRegKey.Add(S(key));
    cmbRegKey.SetText(S(str::kNewItemRegKeys[0]));
    edtRegFile.SetText(S(str::kNewItemDefaultRegFile));
    // Previous is enabled on the property page alone, and btnNextClick uses that state to tell the
    // second step from the first.
    btnPrevious.Enable(false);

    FileDrop1.OnFileDrop = [this](ui::TFileDrop&, int, const std::vector<std::string>& files, int,
                                  int) { AppendPaths(files); };
    FileDrop1.Loaded();
    SetActivePage(tbsItemPath);
}

// Hides the other pages' controls before showing the new ones, since they occupy the same places.
// It leaves btnPrevious and the focus alone: a caller that turns the page must set both itself.
// The page is kept by address, so it has to live as long as the dialog uses it.
void TfrmNewItem::SetActivePage(TTabSheet& page) {
    active_ = &page;
    for (TTabSheet* sheet : {&tbsItemPath, &tbsItemProperty, &tbsRegItem})
        if (sheet != &page)
            for (ui::Control* c : sheet->Controls)
                c->Show(false);
    for (ui::Control* c : page.Controls)
        c->Show(true);
}

void TfrmNewItem::AppendPaths(const std::vector<std::string>& names) {
    memAddItems.AppendLines(names);
}

// Reads every control whichever page is shown, so the registry fields are filled in after a path
// run and the property values after a registry run. Lines come as typed: blank ones between paths
// are still in the list.
editor::NewItemInput TfrmNewItem::Input() const {
    editor::NewItemInput in;
    in.lines = TextLines(memAddItems.Text());
    in.timing = cmbTiming.ItemIndex();
    in.subFolder = chkSubFolder.Checked();
    in.synchronize = chkSynchronize.Checked();
    in.useTable = chkUseTable.Checked();
    in.compress = chkCompress.Checked();
    in.fileMask = edtFileMask.Text();
    in.excludeMask = edtExcludeMask.Text();
    in.regKey = cmbRegKey.Text();
    in.regFile = edtRegFile.Text();
    return in;
}

// Relies on the opening page having been chosen before the dialog runs.
HWND TfrmNewItem::InitialFocus() const {
    return active_ == &tbsRegItem ? cmbRegKey.Handle() : memAddItems.Handle();
}

// Ends the wizard on the registry page, which has no second step, and on the property page,
// recognised by Previous being enabled. Otherwise the path page is shown, and it turns to the
// properties only if some line holds more than blanks.
void TfrmNewItem::btnNextClick() {
    if (active_ == &tbsRegItem || btnPrevious.Enabled()) {
        PressOK();
        return;
    }
    // The properties page is for the paths given: without one the wizard would add nothing.
    const std::vector<std::string> lines = TextLines(memAddItems.Text());
    // all_of is true for an empty list, so an empty box is refused just like one with only spaces
    // and tabs. With a blank first line and a path in the second, the second line fails the test
    // and the page turns.
    if (std::all_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find_first_not_of(" \t") == std::string::npos;
        })) {
        // Without a prompter the message is dropped, but the page still stays and the path box is
        // still selected.
        if (ui::Prompter* p = DialogPrompter())
            p->Message(OwnerId(), CheckCaption(), ui::RequiredProblem(str::kNewItemPathsName, ""),
                       MB_OK | MB_ICONERROR);
        SelectField(memAddItems);
        return;
    }
    // Page, Previous state and focus change together; the focus has to move because the path box
    // that may hold it is now hidden.
    SetActivePage(tbsItemProperty);
    btnPrevious.Enable(true);
    cmbTiming.Focus();
}

// The property values survive going back, as the controls are only hidden. The focus must leave
// the button just pressed, since a disabled window gets no keyboard input.
void TfrmNewItem::btnPreviousClick() {
    SetActivePage(tbsItemPath);
    btnPrevious.Enable(false);
    memAddItems.Focus();
}

void TfrmNewItem::btnCancelClick() {
    PressCancel();
}

// Adds the chosen files to the lines already in the box; a cancelled dialog changes nothing, and
// without a prompter the button does nothing.
void TfrmNewItem::btnSelectFilesClick() {
    if (!services_.prompter) return;
    ui::PromptRequest r;
    r.kind = ui::PromptKind::OpenFile;
    // The window handle travels as a plain integer in the request.
    r.owner = reinterpret_cast<uintptr_t>(Handle());
    r.caption = S(str::kNewItemOpenTitle);
    r.filter = S(str::kNewItemOpenFilter);
    r.flags = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
              OFN_NOCHANGEDIR | OFN_ENABLESIZING;
    ui::PromptAnswer a = services_.prompter->Ask(r);
    if (a.button != IDOK) return;
    // Several chosen files come one per line.
    std::vector<std::string> files = TextLines(a.value);
    AppendPaths(files);
}

// The wizard stays open meanwhile, and the button does nothing when no shell service was given.
void TfrmNewItem::btnRegEditClick() {
    if (services_.shell) services_.shell->Open(S(str::kNewItemRegEditProgram), "");
}

void TfrmNewItem::btnHelpClick() {
    PressHelp();
}

// Builds a fresh wizard for each call, so nothing typed earlier carries over. The controls are
// read after the modal run has ended, which is why the wizard object must still exist then.
std::optional<editor::NewItemInput> ShowNewItemWizard(ui::ModalRunner& runner, HWND owner,
                                                      editor::NewItemPage page,
                                                      const std::vector<std::string>& dropped,
                                                      const NewItemServices& services) {
    TfrmNewItem wizard(services);
    // Set before Run, because the initial focus and the meaning of Next depend on the page.
    // Previous stays disabled from OnInit for either choice.
    wizard.SetActivePage(page == editor::NewItemPage::Registry ? wizard.tbsRegItem
                                                               : wizard.tbsItemPath);
    if (!dropped.empty()) wizard.AppendPaths(dropped);
    if (runner.Run(wizard, owner) != IDOK) return std::nullopt;
    return wizard.Input();
}

// The runner is captured by reference and must outlive the returned function. The services are
// copied, but the copy holds plain pointers, so the prompter, help, shell and error sink must
// outlive it as well.
std::function<std::optional<editor::NewItemInput>(HWND, editor::NewItemPage,
                                                  const std::vector<std::string>&)>
NewItemWizardHook(ui::ModalRunner& runner, NewItemServices services) {
    return [&runner, services](HWND owner, editor::NewItemPage page,
                               const std::vector<std::string>& dropped) {
        return ShowNewItemWizard(runner, owner, page, dropped, services);
    };
}

} // namespace orv
