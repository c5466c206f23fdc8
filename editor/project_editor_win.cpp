#include "editor/project_editor_win.h"

#include "common/compare.h"
#include "common/datetime.h"
#include "common/file_io.h"
#include "common/win_text.h"
#include "editor/editor_images_win.h"
#include "platform/registry.h"
#include "strings/orvane_string.h"
#include "ui/dpi_win.h"
#include "ui/font.h"
#include "ui/layout.h"

#include <commctrl.h>
#include <shellapi.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdint>

namespace orv::editor {

namespace {

// Control ids.
enum : int {
    kIdCoolBar = 10,
    kIdMenuBar,
    kIdMainBar,
    kIdItemBar,
    kIdTabs,
    kIdFileList,
    kIdSplitter,
    kIdPages,
    kIdTree,
    kIdProjectList,
    kIdStatus,
    kMenuTitleFirst = 400, // the menu bar's title buttons
};

// Posted so that the project list is rewritten after the panel's own notification is done.
constexpr UINT kProjectListChanged = WM_APP + 10;

// Codes of the internal-error box, one per handler.
enum : int {
    kErrFormCreate = 5101,
    kErrFormDestroy = 5102,
    kErrCommand = 5103,
    kErrNotify = 5104,
    kErrTabChange = 5105,
    kErrListUpdate = 5106,
    kErrProjectList = 5107,
    kErrFileDrop = 5108,
    kErrSize = 5109,
};

const char* const kBandTexts[3] = {"", str::kEditorMainBand.data(), str::kEditorItemBand.data()};

std::string ColumnValue(int column) {
    return "ColumnWidth" + std::to_string(column);
}

bool IsRegistryRow(const ItemRow& row) {
    return row.Caption == str::kCategoryRegistry;
}

// Keeps the focus where the user left it across a dialog.
class KeepFocus {
  public:
    explicit KeepFocus(HWND form) : form_(form), focus_(GetFocus()) {}
    ~KeepFocus() {
        if (focus_ && IsWindow(focus_) && IsChild(form_, focus_)) SetFocus(focus_);
    }

  private:
    HWND form_;
    HWND focus_;
};

} // namespace

// ---------------------------------------------------------------------------------------

TfrmProject::TfrmProject(EditorHost host) : host_(std::move(host)) {
    for (const ActionSpec& a : Actions())
        enabled_[a.id] = true;
    for (int id : {mnuAccessItems, mnuAccessRight})
        enabled_[id] = true;
    if (!host_.now) host_.now = [] { return NowLocal(); };
}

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

namespace {
std::string EntryCaption(const MenuEntry& e) {
    std::string caption(e.caption.empty() ? CommandCaption(e.id) : e.caption);
    if (const ActionSpec* a = FindAction(e.id); a && a->shortcut.key)
        caption += "\t" + ShortcutText(a->shortcut);
    return caption;
}

ui::PopupMenu BuildPopup(const std::vector<MenuEntry>& entries) {
    ui::PopupMenu menu;
    for (const MenuEntry& e : entries) {
        if (e.id == kSeparator)
            menu.AddSeparator();
        else if (!e.submenu.empty())
            menu.AddSubmenu(BuildPopup(e.submenu), static_cast<UINT>(e.id), EntryCaption(e));
        else
            menu.AddItem(static_cast<UINT>(e.id), EntryCaption(e));
    }
    return menu;
}
} // namespace

void TfrmProject::BuildMenus() {
    for (const MenuSpec& m : MainMenu())
        mnbMenu.AddMenu(std::string(m.title), BuildPopup(m.entries));
    ppmItemRight.emplace(BuildPopup(ItemPopupMenu()));
}

void TfrmProject::BuildToolBars() {
    tlbMain.SetImageList(mainImages_.Get());
    int image = 0;
    for (int id : MainToolButtons()) {
        if (id == kSeparator) {
            tlbMain.AddSeparator();
            continue;
        }
        tlbMain.AddButton(id, image++);
        tlbMain.SetButtonHint(id, std::string(CommandHint(id)));
    }
    tlbItemEdit.SetImageList(itemImages_.Get());
    image = 0;
    for (const ItemButtonSpec& b : ItemToolButtons()) {
        if (b.id == tlbSubFolder) tlbItemEdit.AddSeparator();
        tlbItemEdit.AddButton(
            b.id, image++, b.timing ? ui::ToolButtonKind::CheckGroup : ui::ToolButtonKind::Check);
        tlbItemEdit.SetButtonHint(b.id, std::string(b.hint));
    }
    for (ui::ToolBar* bar : {&tlbMain, &tlbItemEdit}) {
        int s = ImageSizeForDpi(dpi_);
        SendMessageW(bar->Handle(), TB_SETBITMAPSIZE, 0, MAKELONG(s, s));
        SendMessageW(bar->Handle(), TB_AUTOSIZE, 0, 0);
    }
    SendMessageW(mnbMenu.Handle(), TB_AUTOSIZE, 0, 0);
}

void TfrmProject::ShowPage(int page) {
    ShowWindow(ftvTree.Handle(), page == 0 ? SW_SHOWNA : SW_HIDE);
    clbProjectList.Show(page == 1);
}

void TfrmProject::LayoutControls() {
    if (!Handle() || !tbcProjectEditor.Handle()) return;
    RECT client;
    GetClientRect(Handle(), &client);
    clbToolBar.FitParent();
    stbStatus.FitParent();
    RECT bar = clbToolBar.Bounds(), status = stbStatus.Bounds();
    const int top = bar.bottom - bar.top;
    const int bottom = client.bottom - (status.bottom - status.top);
    const int height = std::max(0, bottom - top);
    const int split = ui::ScaleForDpi(3, dpi_);
    const int panel = std::min<int>(panelWidth_, std::max<int>(0, client.right - split));
    const int left = std::max(0, static_cast<int>(client.right) - panel - split);
    auto place = [](HWND h, int x, int y, int w, int hgt) {
        SetWindowPos(h, nullptr, x, y, std::max(0, w), std::max(0, hgt),
                     SWP_NOZORDER | SWP_NOACTIVATE);
    };
    place(tbcProjectEditor.Handle(), 0, top, left, height);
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

// ---------------------------------------------------------------------------------------
// Layout values in the registry.

void TfrmProject::ReadLayout() {
    platform::TQRegEx reg;
    if (!reg.OpenKey(host_.layoutKey, true)) return;
    auto readInt = [&](const std::string& name, int32_t def) {
        int32_t v = def;
        try {
            reg.ReadIntegerDef(name, v, def);
        } catch (const platform::RegistryError&) {
            v = def;
        }
        return v;
    };
    // Column widths are kept in 96-DPI pixels, so that they read the same at any DPI; the
    // list's own codes (negative: fit the texts) pass as they are.
    for (int c = 0; c < kItemColumnCount; ++c) {
        const int32_t stored = readInt(ColumnValue(c), INT32_MIN);
        if (stored != INT32_MIN)
            lsvFileList.SetColumnWidth(c, stored < 0 ? stored : ui::ScaleForDpi(stored, dpi_));
    }
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    // The X names hold the vertical values and the Y names the horizontal ones.
    int top = readInt("ProjectPositionX", sh / 4);
    int left = readInt("ProjectPositionY", sw / 4);
    int height = readInt("ProjectSizeX", sh / 2);
    int width = readInt("ProjectSizeY", sw / 2);
    SetWindowPos(Handle(), nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    for (int b = 0; b < 3; ++b) {
        const std::string text = kBandTexts[b];
        int at = clbToolBar.IndexOfText(text);
        ui::BandPlace place = clbToolBar.Place(at);
        place.order = readInt("BandOrder" + text, b);
        place.width = readInt("BandWidth" + text, place.width);
        bool brk = b != 0;
        try {
            reg.ReadBoolDef("BandBreak" + text, brk, b != 0);
        } catch (const platform::RegistryError&) {
            brk = b != 0;
        }
        place.brk = brk;
        clbToolBar.Apply(text, place);
    }
}

void TfrmProject::WriteLayout() {
    if (!lsvFileList.Handle()) return;
    platform::TQRegEx reg;
    if (!reg.OpenKey(host_.layoutKey, true)) return;
    for (int c = 0; c < kItemColumnCount; ++c)
        reg.WriteInteger(ColumnValue(c), ui::UnscaleForDpi(lsvFileList.ColumnWidth(c), dpi_));
    WINDOWPLACEMENT wp{sizeof wp};
    GetWindowPlacement(Handle(), &wp);
    RECT r = wp.rcNormalPosition;
    reg.WriteInteger("ProjectPositionX", r.top);
    reg.WriteInteger("ProjectPositionY", r.left);
    reg.WriteInteger("ProjectSizeX", r.bottom - r.top);
    reg.WriteInteger("ProjectSizeY", r.right - r.left);
    for (int b = 0; b < 3; ++b) {
        const std::string text = kBandTexts[b];
        int at = clbToolBar.IndexOfText(text);
        if (at < 0) continue;
        ui::BandPlace place = clbToolBar.Place(at);
        reg.WriteInteger("BandOrder" + text, place.order);
        reg.WriteInteger("BandWidth" + text, place.width);
        reg.WriteBool("BandBreak" + text, place.brk);
    }
}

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

bool TfrmProject::SwitchTab(int index) {
    if (index == tbcProjectEditor.Index() || index < 0 || index >= tbcProjectEditor.Count())
        return false;
    lastTabClick_ = GetTickCount();
    if (!QuerySave(true)) return false;
    tbcProjectEditor.SetIndex(index);
    tbcProjectEditorChange();
    return true;
}

void TfrmProject::TabMouseDown(int x, int y) {
    const DWORD now = GetTickCount();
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

void TfrmProject::SetEnabled(int id, bool enabled) {
    enabled_[id] = enabled;
    if (tlbMain.Handle() && tlbMain.IndexOf(id) >= 0) tlbMain.EnableButton(id, enabled);
}

void TfrmProject::SetChecked(int id, bool checked) {
    checked_[id] = checked;
}

bool TfrmProject::CommandEnabled(int id) const {
    auto it = enabled_.find(id);
    return it == enabled_.end() || it->second;
}

bool TfrmProject::CommandChecked(int id) const {
    auto it = checked_.find(id);
    return it != checked_.end() && it->second;
}

void TfrmProject::PrepareMenu(HMENU menu) {
    if (menu == mnbMenu.Menu(2)) {
        int t = tbcProjectEditor.Index();
        SetChecked(actActive, t >= 0 && t < clbProjectList.Count() && clbProjectList.Checked(t));
    }
    if (menu == mnbMenu.Menu(3))
        SetChecked(actAutomatic, host_.settings && host_.settings->Automatic);
    for (int i = 0, n = GetMenuItemCount(menu); i < n; ++i) {
        MENUITEMINFOW mi{};
        mi.cbSize = sizeof mi;
        mi.fMask = MIIM_ID | MIIM_FTYPE;
        if (!GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &mi) || (mi.fType & MFT_SEPARATOR))
            continue;
        int id = static_cast<int>(mi.wID);
        EnableMenuItem(menu, static_cast<UINT>(i),
                       MF_BYPOSITION | (CommandEnabled(id) ? MF_ENABLED : MF_GRAYED));
        CheckMenuItem(menu, static_cast<UINT>(i),
                      MF_BYPOSITION | (CommandChecked(id) ? MF_CHECKED : MF_UNCHECKED));
    }
}

void TfrmProject::SetStatus(const std::string& text) {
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

void TfrmProject::ChangeExecTiming(int tag) {
    for (int i : lsvFileList.SelectedIndexes())
        lsvFileList.SetItemText(i, 1 + kColTiming,
                                std::string(TimingTable()[static_cast<size_t>(tag)]));
    SetChanged(true);
}

void TfrmProject::ItemPropertyChange(int id, int tag) {
    const bool down = tlbItemEdit.Checked(id);
    for (int i : lsvFileList.SelectedIndexes()) {
        ItemRow row = rows_.Row(static_cast<size_t>(i));
        std::string& cell = row.SubItems[static_cast<size_t>(tag)];
        if (row.Caption == str::kCategoryFolder) {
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
// The commands.

void TfrmProject::Execute(int id) {
    Guard(kErrCommand, [&] {
        if (!CommandEnabled(id)) return;
        OnCommand(id);
    });
}

void TfrmProject::OnCommand(int id) {
    for (const ItemButtonSpec& b : ItemToolButtons()) {
        if (b.id != id) continue;
        if (b.timing)
            ChangeExecTiming(b.tag);
        else
            ItemPropertyChange(b.id, b.tag);
        return;
    }
    switch (id) {
    case actNewProject:
        actNewProjectExecute();
        break;
    case actSaveProject:
        QuerySave(false);
        break;
    case actSaveAs:
        actSaveAsExecute();
        break;
    case actCopy:
        actCopyExecute();
        break;
    case actCut:
        actCutExecute();
        break;
    case actPaste:
        actPasteExecute();
        break;
    case actDelete:
        actDeleteExecute();
        break;
    case actSelectAll:
        actSelectAllExecute();
        break;
    case actItemProperty:
        actItemPropertyExecute();
        break;
    case actAddSourceItem:
        actAddSourceItemExecute();
        break;
    case actAddRegItem:
        actAddRegItemExecute();
        break;
    case actUndo:
        actUndoExecute();
        break;
    case actCheckSource:
        actCheckSourceExecute();
        break;
    case actActive:
        actActiveExecute();
        break;
    case actProjectProperty:
        actProjectPropertyExecute();
        break;
    case actAutomatic:
        actAutomaticExecute();
        break;
    case actOrvaneProperty:
        actOrvanePropertyExecute();
        break;
    case actHelp:
        if (host_.help) host_.help->ShowContext(Owner(), host_.helpFile, 1);
        break;
    case SearchforHelpOn1:
        if (host_.help) host_.help->ShowContext(Owner(), host_.helpFile, 4);
        break;
    case C1:
        CloseEditor();
        break;
    case OrvaneQ1:
        QuitOrvane();
        break;
    case mnuAccessSource:
    case mnuAccessSourceRight:
        OpenSource();
        break;
    case mnuAccessDestination:
    case mnuAccessDestinationRight:
        OpenDestination();
        break;
    case mnuPreviewProject:
    case mnuPreviewItems:
    case mnuRestoreProject:
        if (std::optional<TQProjectSection> p = CurrentProject()) {
            // They read the project file: unsaved changes are saved first, or nothing opens.
            if (!QuerySave(true)) break;
            if (id == mnuRestoreProject) {
                if (host_.restore) host_.restore(*p);
                break;
            }
            std::vector<std::string> addresses;
            if (id == mnuPreviewItems)
                for (int i : lsvFileList.SelectedIndexes())
                    addresses.push_back(lsvFileList.ItemText(i, 1 + kColAddress));
            if (host_.preview) host_.preview(*p, std::move(addresses));
        }
        break;
    case mnuSelectProject:
        if (host_.selectAndRun) {
            KeepFocus keep(Handle());
            host_.selectAndRun(Handle());
        }
        break;
    case L2:
        ClearLog();
        break;
    case L1:
        if (host_.registerAssociation) host_.registerAssociation();
        break;
    case About1:
        if (host_.showAbout) {
            KeepFocus keep(Handle());
            host_.showAbout(Handle());
        }
        break;
    default:
        break;
    }
}

void TfrmProject::actCopyExecute() {
    ClipItems_.clear();
    for (int i : lsvFileList.SelectedIndexes())
        ClipItems_.push_back(ListItemToItem(rows_.Row(static_cast<size_t>(i))));
}

void TfrmProject::actCutExecute() {
    actCopyExecute();
    actDeleteExecute();
}

void TfrmProject::actPasteExecute() {
    const TQItems items = ClipItems_;
    AddItems(items);
}

void TfrmProject::AddItems(const TQItems& items) {
    for (const TQItem& item : items)
        if (Placing placing(placing_); SetListItem(rows_, item, std::nullopt, *host_.prompter))
            SetChanged(true);
    lsvFileListSelectItem();
}

void TfrmProject::actDeleteExecute() {
    std::vector<int> selected = lsvFileList.SelectedIndexes();
    if (selected.empty()) return;
    lsvFileList.BeginUpdate();
    for (auto it = selected.rbegin(); it != selected.rend(); ++it)
        lsvFileList.DeleteItem(*it);
    lsvFileList.EndUpdate();
    SetChanged(true);
    lsvFileListSelectItem();
}

void TfrmProject::actSelectAllExecute() {
    lsvFileList.Select(-1, true);
}

void TfrmProject::actItemPropertyExecute() {
    const int sel = lsvFileList.Selected();
    if (sel < 0 || !host_.itemProperties) return;
    TQItem item = ListItemToItem(rows_.Row(static_cast<size_t>(sel)));
    std::vector<std::string> subFolders;
    for (size_t i = 0; i < rows_.Count(); ++i) {
        std::string s = rows_.Row(i).SubItems[kColDestinationSubFolder];
        if (std::none_of(subFolders.begin(), subFolders.end(),
                         [&](const std::string& have) { return EqualsNoCase(have, s); }))
            subFolders.push_back(std::move(s));
    }
    const std::string path = CurrentPath();
    const std::string name = tbcProjectEditor.TabText(tbcProjectEditor.Index());
    const std::string address = rows_.Row(static_cast<size_t>(sel)).SubItems[kColAddress];
    bool ok = false;
    {
        KeepFocus keep(Handle());
        ok = host_.itemProperties(Handle(), item, subFolders);
    }
    if (!ok) return;
    // Reloads may have come while the dialog was open: the edit goes to the row it was
    // opened on, found again by its address in the same project, or nowhere.
    if (!StillEditing(path, name)) return;
    std::optional<size_t> row;
    if (static_cast<size_t>(sel) < rows_.Count() &&
        rows_.Row(static_cast<size_t>(sel)).SubItems[kColAddress] == address)
        row = static_cast<size_t>(sel);
    for (size_t i = 0; !row && i < rows_.Count(); ++i)
        if (rows_.Row(i).SubItems[kColAddress] == address) row = i;
    if (!row) {
        host_.prompter->Message(Owner(), std::string(str::kEditTargetGoneCaption),
                                str::Format1(str::kItemGoneText, address), MB_ICONERROR | MB_OK);
        return;
    }
    if (Placing placing(placing_); SetListItem(rows_, item, *row, *host_.prompter))
        SetChanged(true);
    lsvFileListSelectItem();
}

bool TfrmProject::StillEditing(const std::string& path, const std::string& name) {
    if (!path.empty() && EqualsNoCase(CurrentPath(), path)) return true;
    host_.prompter->Message(Owner(), std::string(str::kEditTargetGoneCaption),
                            str::Format1(str::kProjectGoneText, name), MB_ICONERROR | MB_OK);
    return false;
}

void TfrmProject::actAddSourceItemExecute() {
    if (!host_.addItemWizard || CurrentPath().empty()) return;
    const std::string path = CurrentPath();
    const std::string name = tbcProjectEditor.TabText(tbcProjectEditor.Index());
    std::optional<NewItemInput> input;
    {
        KeepFocus keep(Handle());
        input = host_.addItemWizard(Handle(), NewItemPage::Path, {});
    }
    if (!input || !StillEditing(path, name)) return;
    AddItems(ItemsFromPaths(*input, false, [](const std::string& p) {
        if (io::DirectoryExists(p)) return PathKind::Folder;
        return io::FileExists(p) ? PathKind::File : PathKind::Missing;
    }));
}

void TfrmProject::actAddRegItemExecute() {
    if (!host_.addItemWizard || CurrentPath().empty()) return;
    const std::string path = CurrentPath();
    const std::string name = tbcProjectEditor.TabText(tbcProjectEditor.Index());
    std::optional<NewItemInput> input;
    {
        KeepFocus keep(Handle());
        input = host_.addItemWizard(Handle(), NewItemPage::Registry, {});
    }
    if (!input || !StillEditing(path, name)) return;
    const TQItem item = RegistryItemFrom(*input);
    Placing placing(placing_);
    if (AddNewItem(rows_, *host_.prompter, item.Category, item.Timing, item.Address, false, "", "",
                   false, false, false, item.DestinationSubFolder))
        SetChanged(true);
    lsvFileListSelectItem();
}

void TfrmProject::FileDrop1FileDrop(const std::vector<std::string>& names) {
    Guard(kErrFileDrop, [&] {
        if (!host_.addItemWizard || CurrentPath().empty()) return;
        const std::string path = CurrentPath();
        const std::string name = tbcProjectEditor.TabText(tbcProjectEditor.Index());
        SetForegroundWindow(Handle());
        std::optional<NewItemInput> input;
        {
            KeepFocus keep(Handle());
            input = host_.addItemWizard(Handle(), NewItemPage::Path, names);
        }
        if (!input || !StillEditing(path, name)) return;
        AddItems(ItemsFromPaths(*input, true, [](const std::string& p) {
            if (io::DirectoryExists(p)) return PathKind::Folder;
            return io::FileExists(p) ? PathKind::File : PathKind::Missing;
        }));
    });
}

void TfrmProject::actUndoExecute() {
    if (host_.prompter->Message(Owner(), std::string(str::kRevertCaption),
                                std::string(str::kRevertText),
                                MB_ICONINFORMATION | MB_YESNO) != IDYES)
        return;
    SetChanged(false);
    if (std::optional<TQProjectSection> p = CurrentProject()) LoadProjectItems(*p);
    lsvFileListSelectItem();
}

void TfrmProject::actCheckSourceExecute() {
    if (host_.prompter->Message(Owner(), std::string(str::kCheckSourceCaption),
                                std::string(str::kCheckSourceText),
                                MB_ICONINFORMATION | MB_YESNO) != IDYES)
        return;
    for (int i = lsvFileList.Count() - 1; i >= 0; --i) {
        ItemRow row = rows_.Row(static_cast<size_t>(i));
        if (IsRegistryRow(row)) continue;
        const std::string& address = row.SubItems[kColAddress];
        if (io::DirectoryExists(address) || io::FileExists(address)) continue;
        lsvFileList.DeleteItem(i);
        SetChanged(true);
    }
    lsvFileListSelectItem();
}

void TfrmProject::actActiveExecute() {
    const bool now = !CommandChecked(actActive);
    SetChecked(actActive, now);
    int t = tbcProjectEditor.Index();
    if (t >= 0 && t < clbProjectList.Count()) {
        updatingPanel_ = true;
        clbProjectList.SetChecked(t, now);
        updatingPanel_ = false;
    }
    // Stored at once, as a click on the panel's mark is.
    if (std::optional<TQProjectSection> p = CurrentProject())
        host_.manager->WriteActive(p->ProjectPath, now);
}

void TfrmProject::actProjectPropertyExecute() {
    if (!QuerySave(true)) return;
    std::optional<TQProjectSection> project = CurrentProject();
    if (!project || !host_.projectProperties) return;
    const size_t t = static_cast<size_t>(tbcProjectEditor.Index());
    TQExecuteSection execute = t < host_.manager->ExecuteSections.size()
                                   ? host_.manager->ExecuteSections[t]
                                   : TQExecuteSection{};
    const TQProjectSection before = *project;
    const TQExecuteSection executeBefore = execute;
    const std::string name = tbcProjectEditor.TabText(static_cast<int>(t));
    bool ok = false;
    {
        KeepFocus keep(Handle());
        ok = host_.projectProperties(Handle(), *project, execute);
    }
    if (!ok || !StillEditing(before.ProjectPath, name)) return;
    // Only what the dialog changed, into the file as it is now: a run that ended while the
    // dialog was open keeps its dates, the engine its count of standard runs.
    project->ProjectPath = before.ProjectPath;
    host_.manager->WriteProjectChanges(before, *project);
    host_.manager->WriteExecuteChanges(executeBefore, execute, *project);
}

void TfrmProject::actAutomaticExecute() {
    const bool now = !CommandChecked(actAutomatic);
    SetChecked(actAutomatic, now);
    if (host_.settings) host_.settings->Automatic = now;
    if (host_.updateTrayIcon) host_.updateTrayIcon();
}

void TfrmProject::actOrvanePropertyExecute() {
    if (!QuerySave(true)) return;
    if (host_.programProperties) {
        KeepFocus keep(Handle());
        host_.programProperties(Handle());
    }
    UpdateProjectList();
}

void TfrmProject::actNewProjectExecute() {
    if (!host_.newProject) return;
    TQProjectSection project;
    TQExecuteSection execute;
    bool ok = false;
    {
        KeepFocus keep(Handle());
        ok = host_.newProject(Handle(), project, execute);
    }
    if (!ok) return;
    WriteNewProject(*host_.manager, {project, execute});
}

void TfrmProject::actSaveAsExecute() {
    if (!QuerySave(true)) return;
    std::optional<TQProjectSection> project = CurrentProject();
    if (!project) return;
    ui::PromptRequest r;
    r.kind = ui::PromptKind::SaveFile;
    r.owner = Owner();
    r.caption = std::string(str::kEditorSaveAsTitle);
    r.filter = std::string(str::kEditorSaveAsFilter);
    ui::PromptAnswer a;
    {
        KeepFocus keep(Handle());
        a = host_.prompter->Ask(r);
    }
    if (a.button != IDOK || a.value.empty()) return;
    // The dialog asked about the name as typed; the copy goes to the name with ".ovp", which
    // may be another file: that one is asked about here.
    const std::string target = SaveAsFileName(a.value);
    if (!EqualsNoCase(target, a.value) && io::FileExists(target) &&
        host_.prompter->Message(Owner(), std::string(str::kEditorSaveAsTitle),
                                str::Format1(str::kEditorSaveAsReplaceText, target),
                                MB_ICONWARNING | MB_YESNO) != IDYES)
        return;
    // The copy is written as every project file is (whole, replacing the target at once);
    // a copy that fails is told, with the system's reason.
    std::string bytes;
    int err = io::ReadWholeFile(project->ProjectPath, bytes);
    if (err == 0) err = io::ReplaceFileAtomically(target, bytes);
    if (err != 0)
        host_.prompter->Message(
            Owner(), std::string(str::kEditorSaveAsTitle),
            str::FormatAll(str::kEditorSaveAsFailedText,
                           {target, SystemErrorText(static_cast<unsigned long>(err))}),
            MB_ICONERROR | MB_OK);
}

void TfrmProject::OpenSource() {
    const int sel = lsvFileList.Selected();
    if (sel < 0 || !host_.shell) return;
    ItemRow row = rows_.Row(static_cast<size_t>(sel));
    if (IsRegistryRow(row)) return;
    host_.shell->Open(row.SubItems[kColAddress], "");
}

void TfrmProject::OpenDestination() {
    const int sel = lsvFileList.Selected();
    std::optional<TQProjectSection> project = CurrentProject();
    if (sel < 0 || !host_.shell || !project) return;
    ItemRow row = rows_.Row(static_cast<size_t>(sel));
    if (IsRegistryRow(row)) return;
    host_.shell->Open(
        DestinationPathFor(project->Destination, row.SubItems[kColDestinationSubFolder],
                           row.Caption == str::kCategoryFile, row.SubItems[kColAddress]),
        "");
}

void TfrmProject::ClearLog() {
    if (!host_.settings || !io::FileExists(host_.settings->LogPath)) return;
    if (host_.prompter->Message(Owner(), std::string(str::kClearLogCaption),
                                std::string(str::kClearLogText),
                                MB_ICONQUESTION | MB_YESNO) == IDYES)
        io::RemoveFile(host_.settings->LogPath);
}

void TfrmProject::CloseEditor() {
    if (QuerySave(true)) PostMessageW(Handle(), WM_CLOSE, 0, 0);
}

void TfrmProject::QuitOrvane() {
    if (!QuerySave(true)) return;
    PostMessageW(Handle(), WM_CLOSE, 0, 0);
    if (host_.terminate) host_.terminate();
}

void TfrmProject::ShowItemPopup(POINT screen) {
    PrepareMenu(ItemPopupHandle());
    for (int i = 0, n = GetMenuItemCount(ItemPopupHandle()); i < n; ++i)
        if (HMENU sub = GetSubMenu(ItemPopupHandle(), i)) PrepareMenu(sub);
    SetForegroundWindow(Handle());
    TrackPopupMenuEx(ItemPopupHandle(), TPM_LEFTALIGN | TPM_TOPALIGN | TPM_RIGHTBUTTON, screen.x,
                     screen.y, Handle(), nullptr);
}

void TfrmProject::MinimizeApplication() {
    // Every window of the program goes down together, as the application does on Windows.
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM) -> BOOL {
            if (IsWindowVisible(w) && !IsIconic(w)) ShowWindow(w, SW_MINIMIZE);
            return TRUE;
        },
        0);
}

// ---------------------------------------------------------------------------------------
// Messages.

bool TfrmProject::OnNotify(const NMHDR* hdr, LRESULT& result) {
    if (mnbMenu.HandleNotify(hdr, result)) return true;
    if (hdr->code == TTN_GETDISPINFOW) {
        auto* info = reinterpret_cast<NMTTDISPINFOW*>(const_cast<NMHDR*>(hdr));
        static std::wstring text;
        std::string hint = tlbMain.ButtonHint(static_cast<int>(hdr->idFrom));
        if (hint.empty()) hint = tlbItemEdit.ButtonHint(static_cast<int>(hdr->idFrom));
        text = Wide(ui::ShortHint(hint));
        info->lpszText = text.data();
        return true;
    }
    if (hdr->code == TBN_HOTITEMCHANGE &&
        (hdr->hwndFrom == tlbMain.Handle() || hdr->hwndFrom == tlbItemEdit.Handle())) {
        const auto* hot = reinterpret_cast<const NMTBHOTITEM*>(hdr);
        if (hot->dwFlags & HICF_LEAVING)
            SetStatus("");
        else
            SetStatus(ui::LongHint(std::string(CommandHint(hot->idNew))));
        result = 0;
        return true;
    }
    if (hdr->hwndFrom == clbToolBar.Handle() && hdr->code == RBN_HEIGHTCHANGE) {
        LayoutControls();
        return true;
    }
    if (hdr->hwndFrom == tbcProjectEditor.Handle()) {
        if (hdr->code == TCN_SELCHANGING) {
            lastTabClick_ = GetTickCount();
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
            if ((lv->uChanged & LVIF_STATE) && ((lv->uNewState ^ lv->uOldState) & LVIS_SELECTED))
                lsvFileListSelectItem();
            return true;
        }
        case LVN_COLUMNCLICK: {
            const auto* lv = reinterpret_cast<const NMLISTVIEW*>(hdr);
            SortOnColumnClick(rows_, sort_, lv->iSubItem, UserLocaleCompare);
            SetChanged(true);
            return true;
        }
        case NM_DBLCLK:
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
        if (mnbMenu.HandleCommand(id, lParam == 0)) return 0;
        if (id == IDOK || id == IDCANCEL) return 0; // Enter and Esc of the dialog loop
        Execute(id);
        return 0;
    }
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_MINIMIZE) {
            MinimizeApplication();
            return 0;
        }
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
        UINT n = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
        for (UINT i = 0; i < n; ++i) {
            UINT len = DragQueryFileW(drop, i, nullptr, 0);
            std::wstring name(len + 1, L'\0');
            DragQueryFileW(drop, i, name.data(), len + 1);
            name.resize(len);
            names.push_back(Narrow(name));
        }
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

bool TfrmProject::TranslateKeys(MSG& msg) {
    HWND form = Handle();
    if (!form || !accelerators_ || !msg.hwnd) return false;
    // Keys of this window only, and not while a window it owns has it disabled (its dialogs).
    if ((msg.hwnd != form && !IsChild(form, msg.hwnd)) || !IsWindowEnabled(form)) return false;
    if ((msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) &&
        TranslateAcceleratorW(form, accelerators_, &msg))
        return true;
    if (msg.message == WM_SYSCHAR) {
        // Alt with a menu title's letter. The system would hand it to the focused control's
        // own handling, which knows no menu bar in a band.
        if (int id = mnbMenu.MapAccelerator(static_cast<wchar_t>(msg.wParam))) {
            PostMessageW(form, WM_COMMAND, MAKEWPARAM(id, 0), 0);
            return true;
        }
        return false;
    }
    if (msg.message == WM_SYSKEYDOWN && msg.wParam == VK_F10) {
        PostMessageW(form, WM_COMMAND, MAKEWPARAM(kMenuTitleFirst, 0), 0);
        return true;
    }
    return false;
}

} // namespace orv::editor
