#include "editor/project_editor_win.h"

#include "editor/project_editor_parts_win.h"

#include "common/compare.h"
#include "common/datetime.h"
#include "common/file_io.h"
#include "common/win_text_win.h"
#include "editor/editor_images_win.h"
#include "strings/orvane_string.h"
#include "ui/dpi_win.h"
#include "ui/font_win.h"
#include "ui/layout_win.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdint>

namespace orv::editor {

using namespace detail;

// ---------------------------------------------------------------------------------------

TfrmProject::TfrmProject(EditorHost host) : host_(std::move(host)) {
    // Commands start enabled; FormCreate then greys those that need a selection or unsaved
    // changes.
    for (const ActionSpec& a : Actions())
        enabled_[a.id] = true;
    for (int id : {mnuAccessItems, mnuAccessRight})
        enabled_[id] = true;
    if (!host_.now) host_.now = [] { return NowLocal(); };
}

// The window is destroyed here, while the object is still a TfrmProject, so WM_DESTROY reaches
// this class's OnMessage. The second FormDestroy call covers a form whose window was never made
// and otherwise returns at once.
TfrmProject::~TfrmProject() {
    if (Handle()) Destroy();
    FormDestroy();
}

bool TfrmProject::CreateForm(HWND owner) {
    if (Handle()) return true;
    SetErrorSink(host_.errors);
    ui::InitCommonControlClasses();
    dpi_ = host_.dpi > 0 ? host_.dpi : ui::DpiOf(nullptr);
    ui::WindowClass cls;
    cls.name = L"TfrmProject";
    if (!Create(cls, L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT, {}, owner))
        return false;
    FormCreate();
    return true;
}

// The window is made on first use; a later call finds the handle and only shows it again.
bool TfrmProject::OpenModal(HWND owner) {
    if (!CreateForm(owner)) return false;
    ShowWindow(Handle(), SW_SHOW);
    SetForegroundWindow(Handle());
    lsvFileList.Focus();
    return true;
}

void TfrmProject::FormCreate() {
    Guard(kErrFormCreate, [&] {
        if (host_.listUpdates)
            listSubscription_ = host_.listUpdates->Subscribe([this] { UpdateProjectList(); });
        SetWindowTextW(Handle(), Wide(str::kEditorCaption).c_str());
        font_ = ui::CreateFormFont(dpi_);
        SendMessageW(Handle(), WM_SETFONT, reinterpret_cast<WPARAM>(font_.Get()), FALSE);
        CreateControls();
        SetChanged(false);
        for (int id : {actCopy, actCut, actDelete, actItemProperty, mnuAccessItems, mnuAccessRight,
                       mnuPreviewItems})
            SetEnabled(id, false);
        UpdateProjectList();
        FlipToolWindow();
        ReadLayout();
        LayoutControls();
        // The shortcuts reach the window through every loop of the thread: the program's own,
        // and those of the boxes and menus that other windows of the program have open.
        keys_.emplace([this](MSG& m) { return TranslateKeys(m); });
    });
}

void TfrmProject::CreateControls() {
    HWND w = Handle();
    const int image = ImageSizeForDpi(dpi_);
    mainImages_ = MakeMainImages(image);
    itemImages_ = MakeItemImages(image);
    listImages_ = MakeListImages(image);
    tips_.Create(w);

    clbToolBar.CreateBar(w, kIdCoolBar);
    clbToolBar.SetFont(font_.Get());
    mnbMenu.CreateMenuBar(clbToolBar.Handle(), w, kIdMenuBar, kMenuTitleFirst);
    mnbMenu.SetFont(font_.Get());
    tlbMain.CreateBar(clbToolBar.Handle(), kIdMainBar);
    tlbItemEdit.CreateBar(clbToolBar.Handle(), kIdItemBar);
    for (ui::ToolBar* bar : {static_cast<ui::ToolBar*>(&mnbMenu), &tlbMain, &tlbItemEdit})
        SendMessageW(bar->Handle(), TB_SETPARENT, reinterpret_cast<WPARAM>(w), 0);
    BuildMenus();
    BuildToolBars();

    auto scaled = [&](int v) { return ui::ScaleForDpi(v, dpi_); };
    SIZE menu = mnbMenu.IdealSize(), main = tlbMain.IdealSize(), item = tlbItemEdit.IdealSize();
    clbToolBar.AddBand(mnbMenu.Handle(), kBandTexts[0], menu.cx, std::max<int>(scaled(20), menu.cy),
                       menu.cx + scaled(16), false);
    clbToolBar.AddBand(tlbMain.Handle(), kBandTexts[1], main.cx, std::max<int>(scaled(22), main.cy),
                       main.cx + scaled(40), true);
    clbToolBar.AddBand(tlbItemEdit.Handle(), kBandTexts[2], item.cx, item.cy, item.cx + scaled(40),
                       true);

    tbcProjectEditor.CreateKind(w, ui::ControlKind::TabControl, kIdTabs, {0, 0, 100, 100}, L"");
    SetWindowLongW(tbcProjectEditor.Handle(), GWL_STYLE,
                   GetWindowLongW(tbcProjectEditor.Handle(), GWL_STYLE) | TCS_HOTTRACK);
    tbcProjectEditor.SetFont(font_.Get());
    SetWindowSubclass(tbcProjectEditor.Handle(), &TfrmProject::TabSubclass, 1,
                      reinterpret_cast<DWORD_PTR>(this));

    lsvFileList.AcceptDnD = true;
    lsvFileList.DnDThreshold = 3;
    lsvFileList.SetPrompter(host_.prompter);
    lsvFileList.SetErrorSink(host_.errors);
    lsvFileList.CreateKind(w, ui::ControlKind::ListView, kIdFileList, {0, 0, 100, 100}, L"");
    lsvFileList.SetTimerInterval(150);
    lsvFileList.OnDnDSuccess = [this] {
        SetChanged(true);
        lsvFileListSelectItem();
    };
    lsvFileList.SetFont(font_.Get());
    lsvFileList.SetImageList(listImages_.Get());
    AddItemListColumns(lsvFileList, dpi_);
    SetWindowSubclass(lsvFileList.Handle(), &TfrmProject::ListSubclass, 1,
                      reinterpret_cast<DWORD_PTR>(this));
    DragAcceptFiles(lsvFileList.Handle(), TRUE);
    // The list lies over the tab control's page: it must be drawn above it.
    SetWindowPos(lsvFileList.Handle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    Splitter1.CreateBar(w, kIdSplitter);
    Splitter1.OnDrag = [this](int left) {
        RECT client;
        GetClientRect(Handle(), &client);
        int width = client.right - left - ui::ScaleForDpi(3, dpi_);
        panelWidth_ = std::clamp(width, ui::ScaleForDpi(60, dpi_),
                                 std::max<int>(ui::ScaleForDpi(60, dpi_), client.right - 120));
        LayoutControls();
    };
    panelWidth_ = scaled(188);

    PageControl1.CreateKind(w, ui::ControlKind::TabControl, kIdPages, {0, 0, 100, 100}, L"");
    SetWindowLongW(PageControl1.Handle(), GWL_STYLE,
                   GetWindowLongW(PageControl1.Handle(), GWL_STYLE) | TCS_HOTTRACK);
    PageControl1.SetFont(font_.Get());
    PageControl1.AddTab(std::string(str::kEditorFolderPage));
    PageControl1.AddTab(std::string(str::kEditorProjectListPage));
    ftvTree.CreateTree(w, kIdTree, listImages_.Get(), font_.Get());
    ftvTree.SetShell(host_.shell);
    if (host_.defaultFolderRoots) ftvTree.AddDefaultRoots();
    ftvTree.OnDropPath = [this](const std::string& path, HWND target, POINT) {
        if (target == lsvFileList.Handle() || IsChild(lsvFileList.Handle(), target))
            FileDrop1FileDrop({path});
    };
    clbProjectList.AcceptDnD = true;
    clbProjectList.SetPrompter(host_.prompter);
    clbProjectList.SetErrorSink(host_.errors);
    clbProjectList.CreateKind(w, ui::ControlKind::CheckListBox, kIdProjectList, {0, 0, 100, 100},
                              L"");
    // After the move has been made and its notification is done: the list is rewritten.
    clbProjectList.OnDnDSuccess = [this] { PostMessageW(Handle(), kProjectListChanged, 0, 0); };
    clbProjectList.SetFont(font_.Get());
    for (HWND page : {ftvTree.Handle(), clbProjectList.Handle()})
        SetWindowPos(page, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    ShowPage(0);

    stbStatus.CreateKind(w, ui::ControlKind::StatusBar, kIdStatus, {0, 0, 100, 20}, L"");
    stbStatus.SetFont(font_.Get());
    stbStatus.SetSimple(true);

    // Tab order: the tabs, the list, the pages and what they show.
    HWND after = HWND_TOP;
    for (HWND c : {clbToolBar.Handle(), tbcProjectEditor.Handle(), lsvFileList.Handle(),
                   PageControl1.Handle(), ftvTree.Handle(), clbProjectList.Handle()}) {
        SetWindowPos(c, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        after = c;
    }

    std::vector<ACCEL> keys;
    for (const ActionSpec& a : Actions()) {
        if (!a.shortcut.key) continue;
        ACCEL k{};
        k.fVirt = static_cast<BYTE>(FVIRTKEY | (a.shortcut.ctrl ? FCONTROL : 0) |
                                    (a.shortcut.alt ? FALT : 0));
        k.key = a.shortcut.key;
        k.cmd = static_cast<WORD>(a.id);
        keys.push_back(k);
    }
    accelerators_ = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
}

// Both windows lie over the page control, which knows nothing of them, so switching pages means
// showing one and hiding the other by hand. SW_SHOWNA shows the tree without activating it.
void TfrmProject::ShowPage(int page) {
    ShowWindow(ftvTree.Handle(), page == 0 ? SW_SHOWNA : SW_HIDE);
    clbProjectList.Show(page == 1);
}

// Places the tabs at the left, then the splitter, then the panel, between the cool bar and the
// status bar. It leaves early when the controls are not there yet, since WM_SIZE also comes while
// the window is being created.
void TfrmProject::LayoutControls() {
    if (!Handle() || !tbcProjectEditor.Handle()) return;
    RECT client;
    GetClientRect(Handle(), &client);
    // Both bars size themselves to the window first; their new heights then bound the rest.
    clbToolBar.FitParent();
    stbStatus.FitParent();
    RECT bar = clbToolBar.Bounds(), status = stbStatus.Bounds();
    const int top = bar.bottom - bar.top;
    const int bottom = client.bottom - (status.bottom - status.top);
    const int height = std::max(0, bottom - top);
    const int split = ui::ScaleForDpi(3, dpi_);
    // With a client width of 800 at 96 DPI and a panel of 188, `left` is 800 - 188 - 3 = 609. At a
    // width of 100 the panel shrinks to 97 and `left` is 0, but `panelWidth_` keeps 188 for when
    // the window grows again.
    const int panel = std::min<int>(panelWidth_, std::max<int>(0, client.right - split));
    const int left = std::max(0, static_cast<int>(client.right) - panel - split);
    auto place = [](HWND h, int x, int y, int w, int hgt) {
        SetWindowPos(h, nullptr, x, y, std::max(0, w), std::max(0, hgt),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(tbcProjectEditor.Handle(), 0, top, left, height);
    // Read after the tab control has its new size, because the page area depends on it.
    RECT page = tbcProjectEditor.PageRect();
    place(lsvFileList.Handle(), page.left, page.top, page.right - page.left,
          page.bottom - page.top);
    place(Splitter1.Handle(), left, top, split, height);
    place(PageControl1.Handle(), left + split, top, panel, height);
    RECT inner = PageControl1.PageRect();
    for (HWND h : {ftvTree.Handle(), clbProjectList.Handle()})
        place(h, inner.left, inner.top, inner.right - inner.left, inner.bottom - inner.top);
    clbProjectList.Place({static_cast<int>(inner.left), static_cast<int>(inner.top),
                          static_cast<int>(inner.right - inner.left),
                          static_cast<int>(inner.bottom - inner.top)});
}

// Toggles the tool-window style of the application window, which decides whether it has a taskbar
// button. Because the change is an exclusive-or, a second call restores the first state, and
// `flipped_` tells FormDestroy whether that is still due.
void TfrmProject::FlipToolWindow() {
    HWND app = host_.applicationWindow;
    if (!app) return;
    flipped_ = !flipped_;
    LONG ex = GetWindowLongW(app, GWL_EXSTYLE);
    SetWindowLongW(app, GWL_EXSTYLE, ex ^ WS_EX_TOOLWINDOW);
}

void TfrmProject::FormDestroy() {
    if (destroyed_) return;
    destroyed_ = true;
    if (Handle()) Guard(kErrFormDestroy, [&] { WriteLayout(); });
    if (flipped_) FlipToolWindow();
    keys_.reset();
    if (accelerators_) DestroyAcceleratorTable(accelerators_);
    accelerators_ = nullptr;
    listSubscription_.Reset();
    ClipItems_.clear();
}

// ---------------------------------------------------------------------------------------
// Projects, tabs and rows.

std::string TfrmProject::CurrentPath() const {
    int t = tbcProjectEditor.Index();
    if (t < 0 || static_cast<size_t>(t) >= tabPaths_.size()) return {};
    return tabPaths_[static_cast<size_t>(t)];
}

std::optional<TQProjectSection> TfrmProject::CurrentProject() const {
    const int t = tbcProjectEditor.Index();
    if (!host_.manager || t < 0 || CurrentTabKept()) return std::nullopt;
    const TQProjectSections& list = host_.manager->ProjectSections;
    const std::string path = CurrentPath();
    if (path == kNotFound) {
        // Entries of missing files share that name: the tab's own position tells them apart.
        if (static_cast<size_t>(t) < list.size() &&
            list[static_cast<size_t>(t)].ProjectPath == path)
            return list[static_cast<size_t>(t)];
        return std::nullopt;
    }
    for (const TQProjectSection& p : list)
        if (EqualsNoCase(p.ProjectPath, path)) return p;
    return std::nullopt;
}

int TfrmProject::TabOfPath(const std::string& path) const {
    if (path.empty() || path == kNotFound) return -1;
    for (size_t i = 0; i < tabPaths_.size(); ++i)
        if (EqualsNoCase(tabPaths_[i], path)) return static_cast<int>(i);
    return -1;
}

void TfrmProject::UpdateProjectList() {
    Guard(kErrListUpdate, [&] {
        if (!host_.manager || !tbcProjectEditor.Handle()) return;
        // The project on screen stays on screen, found by its file; its unsaved rows stay
        // too, also when it has left the list (its tab then stays until the user decides).
        const std::string current = CurrentPath();
        // Rows being placed count as changed: a question of the placement is open, and the
        // row it will fill must still be there when it is answered.
        const bool changed =
            (Changed() || placing_ > 0) && !current.empty() && current != kNotFound;
        std::string currentName = tbcProjectEditor.Index() >= 0
                                      ? tbcProjectEditor.TabText(tbcProjectEditor.Index())
                                      : std::string();
        updatingPanel_ = true;
        clbProjectList.BeginUpdate();
        SendMessageW(tbcProjectEditor.Handle(), WM_SETREDRAW, FALSE, 0);
        clbProjectList.Clear();
        tbcProjectEditor.Clear();
        tabPaths_.clear();
        keptTab_ = false;
        const TQProjectSections projects = host_.manager->ProjectSections;
        for (size_t i = 0; i < projects.size(); ++i) {
            int at = clbProjectList.Add(projects[i].Name, projects[i].Active);
            clbProjectList.SetItemData(at, static_cast<LPARAM>(i));
            tbcProjectEditor.AddTab(projects[i].Name);
            tabPaths_.push_back(projects[i].ProjectPath);
        }
        int index = TabOfPath(current);
        if (index < 0 && changed) {
            keptName_ = currentName;
            keptTab_ = true;
            tbcProjectEditor.AddTab(keptName_);
            tabPaths_.push_back(current);
            index = tbcProjectEditor.Count() - 1;
        }
        clbProjectList.EndUpdate();
        SendMessageW(tbcProjectEditor.Handle(), WM_SETREDRAW, TRUE, 0);
        updatingPanel_ = false;
        if (index < 0 && tbcProjectEditor.Count() > 0) index = 0;
        if (index >= 0) tbcProjectEditor.SetIndex(index);
        if (changed && index >= 0 && EqualsNoCase(tabPaths_[static_cast<size_t>(index)], current)) {
            InvalidateRect(tbcProjectEditor.Handle(), nullptr, TRUE);
            lsvFileListSelectItem();
        } else {
            tbcProjectEditorChange();
        }
        LayoutControls();
    });
}

void TfrmProject::tbcProjectEditorChange() {
    SetChanged(false);
    std::optional<TQProjectSection> project = CurrentProject();
    if (project) {
        LoadProjectItems(*project);
    } else {
        lsvFileList.Clear();
    }
    InvalidateRect(tbcProjectEditor.Handle(), nullptr, TRUE);
    lsvFileListSelectItem();
}

// Switches by code, with the same save question as a click. False means the tab is already
// selected, the index is out of range or the user cancelled.
bool TfrmProject::SwitchTab(int index) {
    if (index == tbcProjectEditor.Index() || index < 0 || index >= tbcProjectEditor.Count())
        return false;
    lastTabClick_ = GetTickCount();
    if (!QuerySave(true)) return false;
    tbcProjectEditor.SetIndex(index);
    tbcProjectEditorChange();
    return true;
}

// Detects a double-click by its own clock, as a press may also switch tabs. With a double-click
// time of 500 ms, presses at 1000 and 1300 at nearly the same place open the project properties; a
// press at 1600 instead of 1300 counts as a new first one.
void TfrmProject::TabMouseDown(int x, int y) {
    const DWORD now = GetTickCount();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFF00 to 0x100 it
    // gives 0x200, which is 512 ms.
    if (now - lastTabClick_ >= GetDoubleClickTime()) {
        lastTabClick_ = now;
        tabX0_ = x;
        tabY0_ = y;
        return;
    }
    if (std::abs(tabX0_ - x) > GetSystemMetrics(SM_CXDOUBLECLK) ||
        std::abs(tabY0_ - y) > GetSystemMetrics(SM_CYDOUBLECLK))
        return;
    lastTabClick_ = now;
    tabX0_ = tabY0_ = 0;
    Execute(actProjectProperty);
}

void TfrmProject::LoadProjectItems(const TQProjectSection& project) {
    HCURSOR old = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    lsvFileList.BeginUpdate();
    lsvFileList.Clear();
    struct Restore {
        TfrmProject* self;
        HCURSOR cursor;
        ~Restore() {
            self->lsvFileList.EndUpdate();
            if (self->host_.manager) self->host_.manager->ClearItems();
            SetCursor(cursor);
        }
    } restore{this, old};
    if (host_.manager->LoadItems(project)) {
        const TQItems items = host_.manager->Items;
        // Every item the file holds gets its row, a repeated address too: what is not shown
        // would be left out of the file at the next save.
        Placing placing(placing_);
        for (const TQItem& item : items)
            SetListItem(rows_, item, std::nullopt, *host_.prompter, true);
    }
    SetChanged(false);
}

// Items are written in row order, so sorting and dragging in the list decide the order in the
// project.
void TfrmProject::StoreProjectItems(const TQProjectSection& project) {
    TQItems items;
    for (size_t i = 0; i < rows_.Count(); ++i)
        items.push_back(ListItemToItem(rows_.Row(i)));
    host_.manager->WriteItemSections(std::move(items), project);
}

bool TfrmProject::QuerySave(bool ask) {
    if (!Changed()) return true;
    for (size_t i = 0; i < rows_.Count(); ++i) {
        ItemRow row = rows_.Row(i);
        if (row.SubItems[kColTiming] == str::kTimingCompleteOnly &&
            row.SubItems[kColUseTable] == str::kYes) {
            host_.prompter->Message(Owner(), std::string(str::kMeaninglessCaption),
                                    str::Format1(str::kMeaninglessText, row.SubItems[kColAddress]),
                                    MB_ICONINFORMATION | MB_OK);
            row.SubItems[kColUseTable] = std::string(str::kNo);
            rows_.SetRow(i, row);
        }
    }
    // The project asked about, by its file: a reload while the box is open keeps these rows
    // on screen, wherever the project's tab has gone meanwhile.
    const std::string path = CurrentPath();
    const std::string name =
        tbcProjectEditor.Index() >= 0 ? tbcProjectEditor.TabText(tbcProjectEditor.Index()) : "";
    int answer = IDYES;
    if (ask && !(host_.settings && host_.settings->NoConfirmSaving))
        answer = host_.prompter->Message(Owner(), std::string(str::kSaveProjectCaption),
                                         std::string(str::kSaveProjectText),
                                         MB_ICONINFORMATION | MB_YESNOCANCEL);
    if (answer == IDCANCEL) return false;
    if (answer == IDYES && !SaveRowsTo(path, name)) return false;
    SetChanged(false);
    if (keptTab_) {
        // Saved or given up: the project that left the list leaves the editor too.
        UpdateProjectList();
        return true;
    }
    if (int t = TabOfPath(path); t >= 0) tbcProjectEditor.SetIndex(t);
    tbcProjectEditorChange();
    return true;
}

bool TfrmProject::SaveRowsTo(const std::string& path, const std::string& name) {
    if (path.empty() || path == kNotFound) return true;
    if (!io::FileExists(path)) {
        host_.prompter->Message(Owner(), std::string(str::kEditTargetGoneCaption),
                                str::FormatAll(str::kProjectFileGoneText, {name, path}),
                                MB_ICONERROR | MB_OK);
        return false;
    }
    if (host_.stopRealtime) host_.stopRealtime();
    auto listed = [&]() -> std::optional<TQProjectSection> {
        for (const TQProjectSection& p : host_.manager->ProjectSections)
            if (EqualsNoCase(p.ProjectPath, path)) return p;
        return std::nullopt;
    };
    // A project that has left the list is written where it is, and not listed again.
    TQProjectSection target;
    target.ProjectPath = path;
    StoreProjectItems(listed().value_or(target));
    // Only UpdateDate more: the rest of [Project] stays as the file holds it now.
    TQProjectSection before = listed().value_or(target);
    TQProjectSection after = before;
    after.UpdateDate = host_.now();
    host_.manager->WriteProjectChanges(before, after);
    return true;
}

// Writes the project list in the panel's order with the panel's ticks. If C is dragged to the top
// of A, B, C, the row data read 2, 0, 1 and the records become C, A, B. Rows whose index no longer
// fits the sections are skipped.
void TfrmProject::ProjectListChanged() {
    Guard(kErrProjectList, [&] {
        if (!host_.manager) return;
        const TQProjectSections projects = host_.manager->ProjectSections;
        TQProjectSections records;
        for (int i = 0, n = clbProjectList.Count(); i < n; ++i) {
            auto p = static_cast<size_t>(clbProjectList.ItemData(i));
            if (p >= projects.size()) continue;
            TQProjectSection record = projects[p];
            record.Active = clbProjectList.Checked(i);
            records.push_back(std::move(record));
        }
        host_.manager->RewriteList(std::move(records));
    });
}

// ---------------------------------------------------------------------------------------
// States of the commands.

void TfrmProject::SetChanged(bool changed) {
    SetEnabled(actSaveProject, changed);
}

// The map holds the state. The main toolbar is updated at once, while menus read the map only when
// they open, in PrepareMenu.
void TfrmProject::SetEnabled(int id, bool enabled) {
    enabled_[id] = enabled;
    if (tlbMain.Handle() && tlbMain.IndexOf(id) >= 0) tlbMain.EnableButton(id, enabled);
}

void TfrmProject::SetChecked(int id, bool checked) {
    checked_[id] = checked;
}

// Ids that were never set count as enabled, and CommandChecked treats them as unchecked, so only
// commands that change state need an entry.
bool TfrmProject::CommandEnabled(int id) const {
    auto it = enabled_.find(id);
    return it == enabled_.end() || it->second;
}

bool TfrmProject::CommandChecked(int id) const {
    auto it = checked_.find(id);
    return it != checked_.end() && it->second;
}

void TfrmProject::SetStatus(const std::string& text) {
    // The text is remembered because RefreshStatus acts only when it is empty; an empty text
    // therefore means that the default line may come back.
    status_ = text;
    if (stbStatus.Handle()) stbStatus.SetSimpleText(text);
}

void TfrmProject::RefreshStatus() {
    if (status_.empty()) ShowRowStatus();
}

void TfrmProject::ShowRowStatus() {
    const int sel = lsvFileList.Selected();
    if (sel >= 0)
        SetStatus(FormatStatus(str::kEditorSelectionStatus,
                               lsvFileList.ItemText(sel, 1 + kColAddress), lsvFileList.Count()));
    else if (tbcProjectEditor.Index() >= 0)
        SetStatus(FormatStatus(str::kEditorProjectStatus,
                               tbcProjectEditor.TabText(tbcProjectEditor.Index()),
                               lsvFileList.Count()));
    else
        SetStatus("");
}

void TfrmProject::lsvFileListSelectItem() {
    const int sel = lsvFileList.Selected();
    const bool any = sel >= 0;
    for (int id : {actCopy, actCut, actDelete, actItemProperty, mnuAccessItems, mnuAccessRight,
                   mnuPreviewItems})
        SetEnabled(id, any);
    ShowRowStatus();
    if (!any) return;
    ItemRow row = rows_.Row(static_cast<size_t>(sel));
    int timing = TextToCode(TimingTable(), row.SubItems[kColTiming]);
    for (const ItemButtonSpec& b : ItemToolButtons())
        if (b.timing && b.tag == timing) tlbItemEdit.SetChecked(b.id, true);
    if (timing >= 0 && timing < 4)
        for (const ItemButtonSpec& b : ItemToolButtons())
            if (b.timing && b.tag != timing) tlbItemEdit.SetChecked(b.id, false);
    tlbItemEdit.SetChecked(tlbSubFolder, row.SubItems[kColSubFolder] == str::kYes);
    tlbItemEdit.SetChecked(tlbSync, row.SubItems[kColSynchronize] == str::kSynchronize);
    tlbItemEdit.SetChecked(tlbUseTable, row.SubItems[kColUseTable] == str::kYes);
    tlbItemEdit.SetChecked(tlbCompress, row.SubItems[kColCompression] == str::kYes);
}

// `tag` is the index into the timing table, the same number lsvFileListSelectItem compares with
// the code of the row's text.
void TfrmProject::ChangeExecTiming(int tag) {
    for (int i : lsvFileList.SelectedIndexes())
        lsvFileList.SetItemText(i, 1 + kColTiming,
                                std::string(TimingTable()[static_cast<size_t>(tag)]));
    SetChanged(true);
}

// The button has already toggled when its command arrives, so its state is the new value for the
// selected rows. `tag` is the sub-item to write. Folder rows take any of these properties, file
// rows take compression only, and registry rows are passed over.
void TfrmProject::ItemPropertyChange(int id, int tag) {
    const bool down = tlbItemEdit.Checked(id);
    for (int i : lsvFileList.SelectedIndexes()) {
        ItemRow row = rows_.Row(static_cast<size_t>(i));
        std::string& cell = row.SubItems[static_cast<size_t>(tag)];
        if (row.Caption == str::kCategoryFolder) {
            // The synchronise column has its own pair of words; the other columns hold Yes or No.
            cell =
                std::string(tag == kColSynchronize ? str::SynchronizeName(down) : str::YesNo(down));
            rows_.SetRow(static_cast<size_t>(i), row);
            SetChanged(true);
        } else if (row.Caption == str::kCategoryFile) {
            if (tag == kColCompression) {
                cell = std::string(str::YesNo(down));
                rows_.SetRow(static_cast<size_t>(i), row);
            }
            SetChanged(true);
        }
    }
}

// ---------------------------------------------------------------------------------------
// Messages.

bool TfrmProject::OnNotify(const NMHDR* hdr, LRESULT& result) {
    if (mnbMenu.HandleNotify(hdr, result)) return true;
    if (hdr->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(const_cast<NMHDR*>(hdr));
        // Static because the tooltip reads the text through the pointer after this function has
        // returned; the next request overwrites it.
        static std::wstring text;
        std::string hint = tlbMain.ButtonHint(static_cast<int>(hdr->idFrom));
        // Button ids are looked up in the main bar first and in the item bar when that has no
        // hint.
        if (hint.empty()) hint = tlbItemEdit.ButtonHint(static_cast<int>(hdr->idFrom));
        text = Wide(ui::ShortHint(hint));
        info->lpszText = text.data();
        return true;
    }
    if (hdr->code == TBN_HOTITEMCHANGE &&
        (hdr->hwndFrom == tlbMain.Handle() || hdr->hwndFrom == tlbItemEdit.Handle())) {
        const auto* hot = reinterpret_cast<const NMTBHOTITEM*>(hdr);
        // Leaving a button clears the text, which lets RefreshStatus bring the default line back
        // at the next mouse move.
        if (hot->dwFlags & HICF_LEAVING)
            SetStatus("");
        else
            SetStatus(ui::LongHint(std::string(CommandHint(hot->idNew))));
        result = 0;
        return true;
    }
    if (hdr->hwndFrom == clbToolBar.Handle() && hdr->code == RBN_HEIGHTCHANGE) {
        // Moving a band to another row changes the height of the bar, and the windows below must
        // follow.
        LayoutControls();
        return true;
    }
    if (hdr->hwndFrom == tbcProjectEditor.Handle()) {
        if (hdr->code == TCN_SELCHANGING) {
            lastTabClick_ = GetTickCount();
            // Comes before the switch, while the old tab is still selected, so the save goes to
            // the right project. TRUE as the answer keeps the control on the old tab.
            result = QuerySave(true) ? FALSE : TRUE;
            return true;
        }
        if (hdr->code == TCN_SELCHANGE) {
            Guard(kErrTabChange, [&] { tbcProjectEditorChange(); });
            return true;
        }
    }
    if (hdr->hwndFrom == PageControl1.Handle() && hdr->code == TCN_SELCHANGE) {
        ShowPage(PageControl1.Index());
        return true;
    }
    if (hdr->hwndFrom == clbProjectList.Handle() && hdr->code == LVN_ITEMCHANGED) {
        const auto* lv = reinterpret_cast<const NMLISTVIEW*>(hdr);
        // The tick is kept in the state-image bits: 0x1000 is unticked and 0x2000 ticked, so a
        // click changes them and the exclusive-or is 0x3000. A new row starts from 0, which the
        // last test leaves out.
        if (!updatingPanel_ && (lv->uChanged & LVIF_STATE) &&
            ((lv->uNewState ^ lv->uOldState) & LVIS_STATEIMAGEMASK) &&
            (lv->uOldState & LVIS_STATEIMAGEMASK))
            PostMessageW(Handle(), kProjectListChanged, 0, 0);
        return true;
    }
    if (hdr->hwndFrom == lsvFileList.Handle()) {
        switch (hdr->code) {
        case LVN_ITEMCHANGED: {
            const auto* lv = reinterpret_cast<const NMLISTVIEW*>(hdr);
            // Focus changes raise the same notification, so only a change of the selected bit is
            // followed.
            if ((lv->uChanged & LVIF_STATE) && ((lv->uNewState ^ lv->uOldState) & LVIS_SELECTED))
                lsvFileListSelectItem();
            return true;
        }
        case LVN_COLUMNCLICK: {
            const auto* lv = reinterpret_cast<const NMLISTVIEW*>(hdr);
            // Sorting rearranges the rows themselves, and their order is saved, so it counts as a
            // change.
            SortOnColumnClick(rows_, sort_, lv->iSubItem, UserLocaleCompare);
            SetChanged(true);
            return true;
        }
        case NM_DBLCLK:
            // Goes through Execute, so a double-click on the empty part of the list, with nothing
            // selected, does nothing.
            Execute(actItemProperty);
            return true;
        case NM_RCLICK: {
            POINT p;
            GetCursorPos(&p);
            ShowItemPopup(p);
            return true;
        }
        default:
            break;
        }
    }
    return false;
}

LRESULT TfrmProject::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE:
        Guard(kErrSize, [&] { LayoutControls(); });
        return 0;
    case WM_GETMINMAXINFO: {
        auto* mm = reinterpret_cast<MINMAXINFO*>(lParam);
        mm->ptMinTrackSize = {ui::ScaleForDpi(320, dpi_), ui::ScaleForDpi(200, dpi_)};
        return 0;
    }
    case WM_NOTIFY: {
        LRESULT result = 0;
        bool handled = false;
        Guard(kErrNotify,
              [&] { handled = OnNotify(reinterpret_cast<const NMHDR*>(lParam), result); });
        return handled ? result : Default(msg, wParam, lParam);
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        // The menu bar takes its title buttons first. A zero `lParam` means the command came from
        // a menu or a shortcut and not from a control.
        if (mnbMenu.HandleCommand(id, lParam == 0)) return 0;
        if (id == IDOK || id == IDCANCEL) return 0; // Enter and Esc of the dialog loop
        Execute(id);
        return 0;
    }
    case WM_SYSCOMMAND:
        // Windows uses the low four bits of the command itself, so they are masked off before
        // comparing.
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            MinimizeApplication();
            return 0;
        }
        // `lParam` is the letter pressed with Alt, or 0 for Alt alone, which opens the first menu.
        // The menu bar is a toolbar, so the system's own menu handling would find nothing here.
        if ((wParam & 0xFFF0) == SC_KEYMENU) {
            if (lParam && mnbMenu.HandleKeyMenu(static_cast<wchar_t>(lParam))) return 0;
            if (!lParam) {
                mnbMenu.Open(0, true);
                return 0;
            }
        }
        return Default(msg, wParam, lParam);
    case WM_INITMENUPOPUP:
        PrepareMenu(reinterpret_cast<HMENU>(wParam));
        return 0;
    case WM_MENUSELECT: {
        mnbMenu.MenuSelect(wParam, lParam);
        const UINT flags = HIWORD(wParam);
        // These two values together mean that the menu has closed. The text is emptied first,
        // because RefreshStatus does nothing while one is set.
        if (flags == 0xFFFF && !lParam) {
            SetStatus("");
            RefreshStatus();
        } else {
            int id = LOWORD(wParam);
            if (flags & MF_POPUP) {
                // A submenu's entry comes by position: its id is read from the menu.
                MENUITEMINFOW mi{};
                mi.cbSize = sizeof mi;
                mi.fMask = MIIM_ID;
                GetMenuItemInfoW(reinterpret_cast<HMENU>(lParam), static_cast<UINT>(id), TRUE, &mi);
                id = static_cast<int>(mi.wID);
            }
            SetStatus(ui::LongHint(std::string(CommandHint(id))));
        }
        return 0;
    }
    case WM_SETCURSOR:
        RefreshStatus();
        return Default(msg, wParam, lParam);
    case WM_ACTIVATE:
        // The focused control is remembered when the window loses activation and gets the focus
        // back on return. Returning 0 then matters: the default handling would give the focus to
        // the form itself.
        if (LOWORD(wParam) == WA_INACTIVE) {
            HWND f = GetFocus();
            if (f && IsChild(Handle(), f)) focus_ = f;
        } else if (focus_ && IsWindow(focus_)) {
            SetFocus(focus_);
            return 0;
        }
        return Default(msg, wParam, lParam);
    case WM_CONTEXTMENU:
        if (reinterpret_cast<HWND>(wParam) == lsvFileList.Handle()) {
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            // Both coordinates are -1 when the menu was asked for by keyboard. It then opens just
            // under the selected row: for a row with left edge 0 and bottom 40, at 8, 40 in the
            // list, turned into screen coordinates.
            if (p.x == -1 && p.y == -1) {
                int sel = lsvFileList.Selected();
                RECT r = sel >= 0 ? lsvFileList.ItemRect(sel) : RECT{0, 0, 0, 0};
                p = {r.left + 8, r.bottom};
                ClientToScreen(lsvFileList.Handle(), &p);
            }
            ShowItemPopup(p);
            return 0;
        }
        return Default(msg, wParam, lParam);
    case kProjectListChanged:
        ProjectListChanged();
        return 0;
    // A Cancel in the save question keeps the window open. Otherwise the modal run is ended before
    // the window is destroyed, and WM_DESTROY leads on to FormDestroy.
    case WM_CLOSE: {
        bool close = false;
        Guard(kErrCommand, [&] { close = QuerySave(true); });
        if (!close) return 0;
        EndModal(IDOK);
        DestroyWindow(Handle());
        return 0;
    }
    case WM_DESTROY:
        FormDestroy();
        return 0;
    default:
        return Default(msg, wParam, lParam);
    }
}

LRESULT CALLBACK TfrmProject::ListSubclass(HWND w, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                           DWORD_PTR data) {
    auto* self = reinterpret_cast<TfrmProject*>(data);
    if (msg == WM_DROPFILES) {
        auto drop = reinterpret_cast<HDROP>(wParam);
        std::vector<std::string> names;
        // The index 0xFFFFFFFF asks for the number of files instead of a name.
        UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            UINT len = DragQueryFileW(drop, i, nullptr, 0);
            // The reported length leaves out the terminating null, so the buffer has one character
            // more and is cut back afterwards.
            std::wstring name(len + 1, L'\0');
            DragQueryFileW(drop, i, name.data(), len + 1);
            name.resize(len);
            names.push_back(Narrow(name));
        }
        // The names are copied by now, so the drop's memory is released before the wizard opens
        // and waits for the user.
        DragFinish(drop);
        self->FileDrop1FileDrop(names);
        return 0;
    }
    if (msg == WM_MOUSEMOVE) self->RefreshStatus();
    return DefSubclassProc(w, msg, wParam, lParam);
}

LRESULT CALLBACK TfrmProject::TabSubclass(HWND w, UINT msg, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR data) {
    auto* self = reinterpret_cast<TfrmProject*>(data);
    // The second press of a quick pair can arrive as a double-click message instead of a
    // button-down, so both kinds count as presses.
    if (msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN ||
        msg == WM_LBUTTONDBLCLK) {
        // The control switches tabs first; the press is then looked at, as the form did.
        LRESULT r = DefSubclassProc(w, msg, wParam, lParam);
        self->TabMouseDown(GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
        return r;
    }
    if (msg == WM_MOUSEMOVE) self->RefreshStatus();
    return DefSubclassProc(w, msg, wParam, lParam);
}

} // namespace orv::editor
