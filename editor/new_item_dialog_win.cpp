/*
 * Runs a modal wizard that gathers the settings for new items and gives them back as one value.
 * The constructor builds the controls of all pages in one hidden window, groups them into sheets
 * and sets the defaults; SetActivePage then shows one group and hides the others. Button clicks
 * reach OnMessage as WM_COMMAND and go on to the click methods, which turn the page, end the modal
 * run or call a service. The controls themselves hold the entered values, so the input is read
 * after the run while the form still exists. The page has to be chosen before opening, because
 * OpenModal picks the focus from active_.
 */
#include "editor/new_item_dialog_win.h"

#include "common/win_text.h"
#include "strings/orvane_string.h"
#include "ui/dpi_win.h"
#include "ui/font.h"
#include "ui/layout.h"

#include <commdlg.h>

#include <array>
#include <system_error>

namespace orv {

namespace {

constexpr DWORD kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
// WS_EX_CONTEXTHELP puts the question mark in the title bar, which Windows shows only without
// minimize and maximize boxes, so kStyle has neither. A click made with it arrives as WM_HELP.
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP | WS_EX_CONTROLPARENT;
// In 96-DPI pixels; CentredPlace scales them and adds the frame.
constexpr int kClientWidth = 440, kClientHeight = 326;

// Has to run straight after the failed call, before another API call replaces the last error.
[[noreturn]] void ThrowLastError() {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category());
}

std::string S(std::string_view v) {
    return std::string(v);
}

} // namespace

// The order matters: the window comes first, then the fonts and tooltips that the layout needs,
// then the controls, the sheets that point to them, and last the defaults and the start page.
TfrmNewItem::TfrmNewItem(NewItemServices services)
    : FileDrop1(this), services_(std::move(services)) {
    // The parameter has been moved from, so from here on only services_ holds the services.
    SetErrorSink(services_.errors);
    ui::InitCommonControlClasses();
    ui::WindowClass cls;
    cls.name = L"TfrmNewItem";
    // There is no window to ask yet, hence the null handle.
    const int dpi = ui::DpiOf(nullptr);
    RECT place = CentredPlace(kClientWidth, kClientHeight, kStyle, kExStyle, dpi);
    // CentredPlace returns corners while Create takes a position and a size, hence the
    // subtractions.
    if (!Create(cls, Wide(str::kNewItemCaption), kStyle, kExStyle,
                {place.left, place.top, place.right - place.left, place.bottom - place.top}))
        ThrowLastError();
    font_ = ui::CreateFormFont(dpi);
    bold_ = BoldFontOf(font_.Get());
    SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
    tips_.Create(Handle());

    using Row = ui::LayoutRow<TfrmNewItem>;
    using K = ui::ControlKind;
    using F = TfrmNewItem;
    // The rectangles are x, y, width and height at 96 DPI. The pages share one client area, so
    // their rows overlap on purpose: all three headings sit at 12, 12. The array size must follow
    // the rows, now 4 + 12 + 7 for the pages and 4 below them; a larger number would add empty
    // rows at the end.
    const std::array<Row, 27> rows{{
        // tbsItemPath
        {K::Custom, &F::lblPathHeading, {12, 12, 416, 16}, str::kNewItemPathHeading.data()},
        {K::Custom, &F::lblPathText, {12, 34, 416, 44}, str::kNewItemPathText.data()},
        {K::Custom,
         &F::memAddItems,
         {12, 82, 388, 190},
         "",
         str::kNewItemPathsHint.data(),
         151,
         kIdPaths},
        {K::Button,
         &F::btnSelectFiles,
         {404, 82, 24, 23},
         str::kNewProjectEllipsis.data(),
         str::kNewItemSelectFilesHint.data(),
         152,
         kIdSelectFiles},
        // tbsItemProperty
        {K::Custom, &F::lblPropertyHeading, {12, 12, 416, 16}, str::kNewItemPropertyHeading.data()},
        {K::Custom, &F::lblPropertyText, {12, 34, 416, 44}, str::kNewItemPropertyText.data()},
        {K::Custom, &F::lblTiming, {24, 89, 120, 16}, str::kNewItemTimingLabel.data()},
        {K::ComboList,
         &F::cmbTiming,
         {148, 86, 160, 22},
         "",
         str::kNewItemTimingHint.data(),
         161,
         kIdTiming},
        {K::CheckBox,
         &F::chkCompress,
         {24, 116, 300, 20},
         str::kNewItemCompressLabel.data(),
         str::kNewItemCompressHint.data(),
         162,
         kIdCompress},
        {K::CheckBox,
         &F::chkSubFolder,
         {24, 140, 300, 20},
         str::kNewItemSubFolderLabel.data(),
         str::kNewItemSubFolderHint.data(),
         163,
         kIdSubFolder},
        {K::CheckBox,
         &F::chkSynchronize,
         {24, 164, 300, 20},
         str::kNewItemSynchronizeLabel.data(),
         str::kNewItemSynchronizeHint.data(),
         164,
         kIdSynchronize},
        {K::CheckBox,
         &F::chkUseTable,
         {24, 188, 300, 20},
         str::kNewItemUseTableLabel.data(),
         str::kNewItemUseTableHint.data(),
         165,
         kIdUseTable},
        {K::Custom, &F::lblFileMask, {24, 219, 120, 16}, str::kNewItemFileMaskLabel.data()},
        {K::Edit,
         &F::edtFileMask,
         {148, 216, 280, 21},
         "",
         str::kNewItemFileMaskHint.data(),
         166,
         kIdFileMask},
        {K::Custom, &F::lblExcludeMask, {24, 247, 120, 16}, str::kNewItemExcludeMaskLabel.data()},
        {K::Edit,
         &F::edtExcludeMask,
         {148, 244, 280, 21},
         "",
         str::kNewItemExcludeMaskHint.data(),
         167,
         kIdExcludeMask},
        // tbsRegItem
        {K::Custom, &F::lblRegHeading, {12, 12, 416, 16}, str::kNewItemRegistryHeading.data()},
        {K::Custom, &F::lblRegText, {12, 34, 416, 44}, str::kNewItemRegistryText.data()},
        {K::Custom, &F::lblRegKey, {24, 97, 140, 16}, str::kNewItemRegKeyLabel.data()},
        {K::ComboEdit,
         &F::cmbRegKey,
         {168, 94, 260, 22},
         "",
         str::kNewItemRegKeyHint.data(),
         171,
         kIdRegKey},
        {K::Custom, &F::lblRegFile, {24, 129, 140, 16}, str::kNewItemRegFileLabel.data()},
        {K::Edit,
         &F::edtRegFile,
         {168, 126, 260, 21},
         "",
         str::kNewItemRegFileHint.data(),
         172,
         kIdRegFile},
        {K::Button,
         &F::btnRegEdit,
         {168, 158, 180, 25},
         str::kNewItemRegEditLabel.data(),
         str::kNewItemRegEditHint.data(),
         173,
         kIdRegEdit},
        // below the pages
        {K::Button,
         &F::btnHelp,
         {12, 290, 80, 25},
         str::kNewProjectHelp.data(),
         "",
         kHelpContext,
         kIdHelp},
        {K::Button,
         &F::btnPrevious,
         {188, 290, 78, 25},
         str::kNewItemPrevious.data(),
         "",
         0,
         kIdPrevious},
        {K::DefaultButton, &F::btnNext, {268, 290, 78, 25}, str::kNewItemNext.data(), "", 0, IDOK},
        {K::Button,
         &F::btnCancel,
         {350, 290, 78, 25},
         str::kNewProjectCancel.data(),
         "",
         0,
         IDCANCEL},
    }};
    ui::CreateFromLayout<TfrmNewItem>(*this, Handle(), rows, dpi, font_.Get(), &tips_);
    // The layout call gets a single font for all rows, so the headings get their bold one
    // afterwards.
    for (PrefixLabel* heading : {&lblPathHeading, &lblPropertyHeading, &lblRegHeading})
        heading->SetFont(bold_.Get());

    // The sheets hold pointers to this form's own members, so the form must stay at its address. A
    // control added to a page needs a layout row and an entry here; without the entry
    // SetActivePage would not hide it on the other pages. The four buttons below the pages are
    // left out for that very reason.
    tbsItemPath = {S(str::kNewItemPathPage),
                   {&lblPathHeading, &lblPathText, &memAddItems, &btnSelectFiles}};
    tbsItemProperty = {S(str::kNewItemPropertyPage),
                       {&lblPropertyHeading, &lblPropertyText, &lblTiming, &cmbTiming, &chkCompress,
                        &chkSubFolder, &chkSynchronize, &chkUseTable, &lblFileMask, &edtFileMask,
                        &lblExcludeMask, &edtExcludeMask}};
    tbsRegItem = {S(str::kNewItemRegistryPage),
                  {&lblRegHeading, &lblRegText, &lblRegKey, &cmbRegKey, &lblRegFile, &edtRegFile,
                   &btnRegEdit}};

    // Input() returns the selected index as the timing, so the names must be added in the order of
    // the timing constants, without gaps.
    for (int t = kTimingAlways; t <= kTimingNever; ++t)
        cmbTiming.Add(S(str::TimingName(t)));
    cmbTiming.SetItemIndex(kTimingAlways);
    chkSynchronize.SetChecked(true);
    edtFileMask.SetText(S(str::kNewItemDefaultFileMask));
    for (std::string_view key : str::kNewItemRegKeys)
        cmbRegKey.Add(S(key));
    cmbRegKey.SetText(S(str::kNewItemRegKeys[0]));
    edtRegFile.SetText(S(str::kNewItemDefaultRegFile));
    // Whether this button is enabled also tells btnNextClick which page is showing, so it has to
    // be off on the path page.
    btnPrevious.Enable(false);

    FileDrop1.OnFileDrop = [this](ui::TFileDrop&, int, const std::vector<std::string>& files, int,
                                  int) { AppendPaths(files); };
    FileDrop1.Loaded();
    // Needs the filled sheets: this call hides the controls of the other two pages.
    SetActivePage(tbsItemPath);
}

// Pages are told apart by address, so pass one of the three members and not a copy. Only the
// page's controls change here; the state of btnPrevious and the focus are left to the caller.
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

// Reads the controls of all pages, whichever one is showing, so a page the user never saw yields
// its defaults. The caller knows which page was asked for and so which fields count.
editor::NewItemInput TfrmNewItem::Input() const {
    editor::NewItemInput in;
    // A blank line between two paths comes through as an empty string.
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

bool TfrmNewItem::OpenModal(HWND owner) {
    if (!Handle()) return false;
    // The form was created without an owner. For a top-level window this index sets the owner, not
    // a parent, which keeps the wizard above the owner's window.
    SetWindowLongPtrW(Handle(), GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(owner));
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
    // The focus must go to a control of the visible page, as a hidden one cannot be typed into.
    if (active_ != &tbsRegItem)
        memAddItems.Focus();
    else
        cmbRegKey.Focus();
    return true;
}

void TfrmNewItem::btnNextClick() {
    // Starting on the path page, Previous is disabled, so the first click shows the properties and
    // enables it, and the second click ends with IDOK. On the registry page the first click
    // already ends the run.
    if (active_ == &tbsRegItem || btnPrevious.Enabled()) {
        EndModal(IDOK);
        return;
    }
    SetActivePage(tbsItemProperty);
    btnPrevious.Enable(true);
    cmbTiming.Focus();
}

void TfrmNewItem::btnPreviousClick() {
    SetActivePage(tbsItemPath);
    btnPrevious.Enable(false);
    // Previous was just disabled, and a disabled button that kept the focus would swallow the
    // keyboard input.
    memAddItems.Focus();
}

void TfrmNewItem::btnCancelClick() {
    EndModal(IDCANCEL);
}

void TfrmNewItem::btnSelectFilesClick() {
    // The service pointers may be null; the button that needs one then does nothing.
    if (!services_.prompter) return;
    ui::PromptRequest r;
    r.kind = ui::PromptKind::OpenFile;
    r.owner = reinterpret_cast<uintptr_t>(Handle());
    r.caption = S(str::kNewItemOpenTitle);
    r.filter = S(str::kNewItemOpenFilter);
    r.flags = OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY |
              OFN_NOCHANGEDIR | OFN_ENABLESIZING;
    ui::PromptAnswer a = services_.prompter->Ask(r);
    if (a.button != IDOK) return;
    // Several chosen files come one per line.
    std::vector<std::string> files = TextLines(a.value);
    // Adds to the paths already in the box, by the same route as dropped files.
    AppendPaths(files);
}

void TfrmNewItem::btnRegEditClick() {
    if (services_.shell) services_.shell->Open(S(str::kNewItemRegEditProgram), "");
}

void TfrmNewItem::btnHelpClick() {
    if (services_.help)
        services_.help->ShowContext(reinterpret_cast<uintptr_t>(Handle()), services_.helpFile,
                                    kHelpContext);
}

LRESULT TfrmNewItem::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_COMMAND:
        // Edits and combo boxes send WM_COMMAND too, with other notification codes in the high
        // word; those go to the default handling.
        if (HIWORD(wParam) != BN_CLICKED) break;
        switch (LOWORD(wParam)) {
        // This is the Next button, so IDOK does not always close the wizard.
        case IDOK:
            btnNextClick();
            return 0;
        case IDCANCEL:
            btnCancelClick();
            return 0;
        case kIdPrevious:
            btnPreviousClick();
            return 0;
        case kIdSelectFiles:
            btnSelectFilesClick();
            return 0;
        case kIdRegEdit:
            btnRegEditClick();
            return 0;
        case kIdHelp:
            btnHelpClick();
            return 0;
        }
        break;
    // The default handling would destroy the window; ending the run as a cancel leaves the form
    // alive for its caller.
    case WM_CLOSE:
        btnCancelClick();
        return 0;
    case WM_HELP: {
        // The list covers the input controls of all three pages; labels and the buttons below the
        // pages fall back to the wizard's own context.
        const int context =
            HelpContextFor(*reinterpret_cast<const HELPINFO*>(lParam),
                           {&memAddItems, &btnSelectFiles, &cmbTiming, &chkCompress, &chkSubFolder,
                            &chkSynchronize, &chkUseTable, &edtFileMask, &edtExcludeMask,
                            &cmbRegKey, &edtRegFile, &btnRegEdit},
                           kHelpContext);
        if (services_.help)
            services_.help->ShowContext(reinterpret_cast<uintptr_t>(Handle()), services_.helpFile,
                                        static_cast<unsigned>(context));
        return TRUE;
    }
    }
    return Default(msg, wParam, lParam);
}

std::optional<editor::NewItemInput> ShowNewItemWizard(ui::ModalRunner& runner, HWND owner,
                                                      editor::NewItemPage page,
                                                      const std::vector<std::string>& dropped,
                                                      const NewItemServices& services) {
    TfrmNewItem wizard(services);
    // Page and paths are set before Run, since opening picks the focus from the page. Dropped
    // names go into the path box even when the registry page is shown.
    wizard.SetActivePage(page == editor::NewItemPage::Registry ? wizard.tbsRegItem
                                                               : wizard.tbsItemPath);
    if (!dropped.empty()) wizard.AppendPaths(dropped);
    if (runner.Run(wizard, owner) != IDOK) return std::nullopt;
    // Read here because the controls go away with the local wizard.
    return wizard.Input();
}

std::function<std::optional<editor::NewItemInput>(HWND, editor::NewItemPage,
                                                  const std::vector<std::string>&)>
NewItemWizardHook(ui::ModalRunner& runner, NewItemServices services) {
    // The runner is held by reference and has to outlive the returned function, as do the objects
    // that the copied services point to. Each call builds a fresh wizard, so no input carries
    // over.
    return [&runner, services](HWND owner, editor::NewItemPage page,
                               const std::vector<std::string>& dropped) {
        return ShowNewItemWizard(runner, owner, page, dropped, services);
    };
}

} // namespace orv
