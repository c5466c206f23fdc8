/*
 * Shows a project's stored copies in a window and restores the ones chosen. Picking a place lists
 * it into listed_, from which the folder tree and then the file list are filled; a search fills
 * the same file list from the catalogue of all places instead. Both ways end in FillVersions,
 * which shows the copies of the one selected file. The restore buttons turn the selection into
 * requests and run them in Restore. Tree nodes and rows carry an index into nodes_, rows_, hits_
 * or versionRows_ as item data, so a control and its vector must be refilled together, and
 * searching_ tells whether the file list's indexes mean hits_ or rows_.
 */
#include "restore/restore_window_win.h"

#include "common/file_time_win.h"
#include "common/paths.h"
#include "common/text.h"
#include "common/win_text_win.h"
#include "strings/orvane_string.h"
#include "ui/dpi_win.h"
#include "ui/font_win.h"
#include "ui/help_route_win.h"
#include "ui/layout_win.h"

#include "common/compare.h"

#include <commctrl.h>

#include <ctime>

#include <algorithm>
#include <array>

namespace orv {

namespace {

// Close has the id IDCANCEL because standard dialog key handling sends that command for Escape, so
// the key and the button share one case in OnMessage.
enum : int {
    kCmbPlace = 101,
    kTvwFolders,
    kLsvFiles,
    kBtnRestore,
    kBtnRestoreTo,
    kBtnHelp,
    kEdtSearch,
    kBtnSearch,
    kLsvVersions,
    kBtnClose = IDCANCEL,
};

constexpr int kWidth = 660, kHeight = 540; // the client area at 96 DPI
// Arrange keeps the band below this line at a fixed height, 540 - 476 = 64 units, and gives any
// other height to the lists.
constexpr int kButtonsTop = 476;
// A search waits this long after the last key typed; the catalogue is searched in memory.
constexpr UINT_PTR kSearchTimer = 1;
constexpr UINT kSearchDelayMs = 300;
// Rows a search lists at most (more would only make the list slow to fill).
constexpr size_t kMaxHits = 5000;

std::string LastPart(const std::string& relative) {
    const size_t p = relative.rfind('\\');
    return p == std::string::npos ? relative : relative.substr(p + 1);
}

// "a\b\c.txt" gives "a\b", and "c.txt" gives the empty string, which stands for the item's base
// folder. Loops that climb from folder to folder end on that empty string.
std::string FolderOf(const std::string& relative) {
    const size_t p = relative.rfind('\\');
    return p == std::string::npos ? std::string() : relative.substr(0, p);
}

} // namespace

TfrmRestore::TfrmRestore(RestoreServices services, TQProjectSection project, TQItems items)
    : services_(std::move(services)), project_(std::move(project)), items_(std::move(items)) {
    // Reads the member, since the parameter has been moved from by now.
    SetErrorSink(services_.errors);
}

// The window goes while the members still exist, because messages sent during its destruction can
// still reach OnMessage.
TfrmRestore::~TfrmRestore() {
    Destroy();
}

// Builds the window, its controls and columns, then lists the places and opens the first. Returns
// false only when the window itself cannot be created; a project without places still gets a
// window, with both restore buttons disabled.
bool TfrmRestore::FormCreate(int dpi) {
    ui::InitCommonControlClasses();
    const std::wstring caption = Wide(str::Format1(str::kRestoreCaption, project_.Name));
    // Set before Create, since WM_GETMINMAXINFO can arrive during creation and its answer is
    // scaled by dpi_. A dpi of 0 or less means the desktop's.
    dpi_ = dpi > 0 ? dpi : ui::DpiOf(GetDesktopWindow());
    RECT frame{0, 0, ui::ScaleForDpi(kWidth, dpi_), ui::ScaleForDpi(kHeight, dpi_)};
    // Turns the wanted client area into the outer size. Left and top become negative to make room
    // for the frame, which is why the size is taken as right - left and bottom - top.
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    if (!Create(ui::WindowClass{L"TfrmRestore"}, caption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                {CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top}))
        return false;
    ui::EnableDialogKeys(Handle());
    font_ = ui::CreateFormFont(dpi_);
    tips_.Create(Handle());
    using Row = ui::LayoutRow<TfrmRestore>;
    using K = ui::ControlKind;
    // The tab order is the reading order: the top line (the place, the search), the folders,
    // the files and their versions, the buttons.
    const std::array<Row, 16> rows{{
        {K::Label, &TfrmRestore::lblPlace, {8, 11, 76, 16}, str::kRestorePlaceLabel.data()},
        {K::ComboList, &TfrmRestore::cmbPlace, {88, 7, 300, 22}, "", "", 0, kCmbPlace},
        {K::Label, &TfrmRestore::lblSearch, {394, 11, 62, 16}, str::kRestoreSearchLabel.data()},
        {K::Edit, &TfrmRestore::edtSearch, {458, 7, 134, 22}, "", str::kRestoreSearchHint.data(),
         0, kEdtSearch},
        {K::Button, &TfrmRestore::btnSearch, {596, 6, 56, 24}, str::kRestoreSearchButton.data(),
         str::kRestoreSearchHint.data(), 0, kBtnSearch},
        {K::Label, &TfrmRestore::lblTree, {8, 38, 200, 16}, str::kRestoreTreeLabel.data()},
        {K::TreeView, &TfrmRestore::tvwFolders, {8, 56, 230, 410}, "", "", 0, kTvwFolders},
        {K::Label, &TfrmRestore::lblList, {246, 38, 300, 16}, str::kRestoreListLabel.data()},
        {K::ListView, &TfrmRestore::lsvFiles, {246, 56, 406, 230}, "", "", 0, kLsvFiles},
        {K::Label, &TfrmRestore::lblVersions, {246, 292, 406, 16},
         str::kRestoreVersionsLabel.data()},
        {K::ListView, &TfrmRestore::lsvVersions, {246, 310, 406, 156}, "", "", 0, kLsvVersions},
        {K::Button, &TfrmRestore::btnRestore, {8, kButtonsTop, 170, 26},
         str::kRestoreToOriginal.data(), str::kRestoreToOriginalHint.data(), 0, kBtnRestore},
        {K::Button, &TfrmRestore::btnRestoreTo, {184, kButtonsTop, 190, 26},
         str::kRestoreToFolder.data(), str::kRestoreToFolderHint.data(), 0, kBtnRestoreTo},
        {K::Button, &TfrmRestore::btnHelp, {472, kButtonsTop, 86, 26}, str::kRestoreHelp.data(),
         "", 0, kBtnHelp},
        {K::Button, &TfrmRestore::btnClose, {566, kButtonsTop, 86, 26},
         str::kRestoreClose.data(), "", 0, kBtnClose},
        {K::Label, &TfrmRestore::lblStatus, {8, kButtonsTop + 36, 644, 18}, ""},
    }};
    ui::CreateFromLayout<TfrmRestore>(*this, Handle(), rows, dpi_, font_.Get(), &tips_);
    tvwFolders.SetStyle(TVS_HASLINES, TVS_HASBUTTONS | TVS_LINESATROOT);
    auto col = [&](int w) { return ui::ScaleForDpi(w, dpi_); };
    lsvFiles.AddColumn(std::string(str::kRestoreColumnName), col(150));
    lsvFiles.AddColumn(std::string(str::kRestoreColumnSize), col(80), LVCFMT_RIGHT);
    lsvFiles.AddColumn(std::string(str::kRestoreColumnTime), col(130));
    lsvFiles.AddColumn(std::string(str::kRestoreColumnOriginal), col(260));
    lsvVersions.AddColumn(std::string(str::kRestoreColumnPlace), col(140));
    lsvVersions.AddColumn(std::string(str::kRestoreColumnPlaceDate), col(110));
    lsvVersions.AddColumn(std::string(str::kRestoreColumnSize), col(55), LVCFMT_RIGHT);
    lsvVersions.AddColumn(std::string(str::kRestoreColumnTime), col(110));

    places_ = RestorePlaces(project_, storage_);
    // One combo entry for each place, in the same order, so the combo's index can be used directly
    // as an index into places_.
    for (const RestorePlace& p : places_) {
        std::string text;
        if (p.generation == 0)
            text = std::string(str::kRestoreCurrent);
        else if (p.generation == 1)
            text = std::string(str::kRestoreGenerationNewest);
        else
            text = str::Format1(str::kRestoreGeneration, std::to_string(p.generation));
        // A date is added only for a generation whose folder Stat finds; the current backup never
        // gets one.
        if (auto f = storage_.Stat(AdjustTrailingDelimiter(p.root, false)); f && p.generation)
            text += "  " + FormatLocalTime(f->time);
        cmbPlace.Add(text + "  [" + p.root + "]");
    }
    if (places_.empty()) {
        lblStatus.SetText(std::string(str::kRestoreNothingHere));
        btnRestore.Enable(false);
        btnRestoreTo.Enable(false);
    } else {
        SelectPlace(0);
    }
    return true;
}

void TfrmRestore::Show() {
    ShowWindow(Handle(), SW_SHOWNORMAL);
    SetForegroundWindow(Handle());
    cmbPlace.Focus();
}

// Makes a place current and refills everything that hangs on it: listed_, the tree, the file list,
// the versions and the status line. An index out of range, such as the -1 of a combo with no
// selection, changes nothing.
void TfrmRestore::SelectPlace(int index) {
    if (index < 0 || index >= static_cast<int>(places_.size())) return;
    place_ = index;
    // Needed when the call does not come from the combo. Setting the index from code raises no
    // CBN_SELCHANGE, so this does not call itself again.
    cmbPlace.SetItemIndex(index);
    // The new listing replaces the items that nodes_ and rows_ refer to, so FillTree must follow
    // before either is used again.
    listed_ = ListRestorePlace(places_[static_cast<size_t>(index)], project_, items_, storage_);
    FillTree();
    // The totals cover the files in entries only; copies in an item's shadowed list are not
    // counted, just as the file list leaves them out.
    size_t files = 0;
    uint64_t bytes = 0;
    for (const RestoreItem& i : listed_)
        for (const RestoreEntry& e : i.entries)
            if (!e.folder) {
                ++files;
                bytes += e.size;
            }
    lblStatus.SetText(str::FormatAll(str::kRestoreStatus,
                                     {GroupThousands(files), GroupThousands(bytes),
                                      places_[static_cast<size_t>(index)].root}));
}

void TfrmRestore::FillTree() {
    tvwFolders.Clear();
    nodes_.clear();
    HTREEITEM first = nullptr;
    for (size_t i = 0; i < listed_.size(); ++i) {
        const RestoreItem& item = listed_[i];
        std::string text = ExtractFileName(AdjustTrailingDelimiter(item.address, false)) + "  [" +
                           item.address + "]";
        if (std::any_of(item.entries.begin(), item.entries.end(),
                        [](const RestoreEntry& e) { return e.inArchive; }))
            text += " " + std::string(str::kRestoreArchived);
        // Pushed before the insert, so that size() - 1 is this node's own index. That index goes
        // into the tree item as its data and comes back in TVN_SELCHANGED.
        nodes_.push_back({i, ""});
        HTREEITEM root = tvwFolders.Insert(TVI_ROOT, text, -1, -1,
                                           static_cast<LPARAM>(nodes_.size() - 1));
        if (!first) first = root;
        // Every folder that holds a copy, also where an archive keeps no entry of its own,
        // each made after its parent.
        std::vector<std::string> folders;
        for (const RestoreEntry& e : item.entries) {
            // A file "a\b\c.txt" adds "a\b" and then "a"; a folder entry begins with its own name.
            // Names differing only in case count as one folder.
            std::string f = e.folder ? e.relative : FolderOf(e.relative);
            for (; !f.empty(); f = FolderOf(f))
                if (std::none_of(folders.begin(), folders.end(),
                                 [&](const std::string& k) { return EqualsNoCase(k, f); }))
                    folders.push_back(f);
        }
        // A parent's name is the beginning of its child's and so sorts first, "a" before "a\b".
        // The loop below relies on this to find the parent in made.
        std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
            return CompareNoCase(a, b) < 0;
        });
        // The empty name stands for the item's root, so a top folder such as "a", whose FolderOf
        // is empty, finds its parent like any other.
        std::vector<std::pair<std::string, HTREEITEM>> made{{"", root}};
        for (const std::string& f : folders) {
            const std::string parent = FolderOf(f);
            HTREEITEM under = root;
            for (const auto& [name, handle] : made)
                if (EqualsNoCase(name, parent)) under = handle;
            nodes_.push_back({i, f});
            made.emplace_back(f, tvwFolders.Insert(under, LastPart(f), -1, -1,
                                                   static_cast<LPARAM>(nodes_.size() - 1)));
        }
        tvwFolders.Expand(root);
    }
    // The first root was the first node pushed, hence index 0. node_ is set here too, so that
    // FillList below is right whether or not the selection's own notification has run; filling
    // twice gives the same rows.
    if (first) {
        tvwFolders.Select(first);
        node_ = 0;
    } else {
        node_ = -1;
    }
    FillList();
}

// Selects the folder of an item by its name without regard to case, the empty name being the
// item's root. Returns false, with the selection unchanged, when the tree has no such folder.
bool TfrmRestore::SelectFolder(size_t item, const std::string& relative) {
    for (size_t k = 0; k < nodes_.size(); ++k)
        if (nodes_[k].item == item && EqualsNoCase(nodes_[k].relative, relative)) {
            // nodes_ keeps no tree handles, so the tree is walked depth first, siblings in the
            // loop and children by recursion, until an item carries the index k. A null handle
            // ends each level.
            std::function<HTREEITEM(HTREEITEM)> find = [&](HTREEITEM h) -> HTREEITEM {
                for (; h; h = tvwFolders.NextSibling(h)) {
                    if (tvwFolders.ItemData(h) == static_cast<LPARAM>(k)) return h;
                    if (HTREEITEM c = find(tvwFolders.FirstChild(h))) return c;
                }
                return nullptr;
            };
            if (HTREEITEM h = find(tvwFolders.Root())) tvwFolders.Select(h); // TVN_SELCHANGED
            node_ = static_cast<int>(k);
            FillList();
            return true;
        }
    return false;
}

// Shows the files of the folder at node_, or an empty list when node_ is -1. It also ends a
// search, so choosing a folder or a place returns the window to browsing.
void TfrmRestore::FillList() {
    if (searching_) {
        searching_ = false;
        hits_.clear();
        lblList.SetText(std::string(str::kRestoreListLabel));
        // SetText raises EN_CHANGE, which would start the search timer as if the user had typed;
        // the flag holds that off.
        settingSearch_ = true;
        edtSearch.SetText("");
        settingSearch_ = false;
    }
    lsvFiles.BeginUpdate();
    lsvFiles.Clear();
    rows_.clear();
    if (node_ >= 0) {
        const Node& n = nodes_[static_cast<size_t>(node_)];
        const RestoreItem& item = listed_[n.item];
        for (const RestoreEntry& e : item.entries) {
            // Only files directly in the folder are listed: for the folder "a", "a\x.txt" is shown
            // and "a\b\y.txt" is not.
            if (e.folder || !EqualsNoCase(FolderOf(e.relative), n.relative)) continue;
            // The data is the position the entry takes in rows_ at the end of this pass. Readers
            // go by this data and not by the row number.
            int row = lsvFiles.InsertItem(-1, LastPart(e.relative), -1,
                                          static_cast<LPARAM>(rows_.size()));
            lsvFiles.SetItemText(row, 1, GroupThousands(e.size));
            lsvFiles.SetItemText(row, 2, FormatLocalTime(e.time));
            lsvFiles.SetItemText(row, 3, OriginalPath(item, e));
            rows_.push_back(&e);
        }
    }
    lsvFiles.EndUpdate();
    FillVersions();
}

// Builds the catalogue on first use, because it reads every place of the project and may take a
// while, hence the wait cursor. It is then kept, and hits_ and versionRows_ point into it.
const RestoreCatalog& TfrmRestore::Catalog() {
    if (!catalog_) {
        HCURSOR was = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        catalog_.emplace(project_, items_, storage_);
        SetCursor(was);
    }
    return *catalog_;
}

// Lists the files of all places whose names match and returns how many rows are shown, at most
// kMaxHits. A pattern of nothing but spaces and semicolons goes back to the chosen folder and
// returns 0.
size_t TfrmRestore::Search(const std::string& pattern) {
    // A window timer keeps firing until it is killed. This also drops a pending search when the
    // button was quicker.
    KillTimer(Handle(), kSearchTimer);
    // The text is written only when it differs, since setting it moves the caret to the start,
    // which would disturb someone still typing.
    if (edtSearch.Text() != pattern) {
        settingSearch_ = true;
        edtSearch.SetText(pattern);
        settingSearch_ = false;
    }
    if (pattern.find_first_not_of(" ;") == std::string::npos) {
        FillList();
        return 0;
    }
    bool truncated = false;
    hits_ = Catalog().Search(pattern, kMaxHits, &truncated);
    // Set together with hits_ and before the list is touched, because selection changes during the
    // refill call FillVersions, which reads the row data according to this flag.
    searching_ = true;
    lsvFiles.BeginUpdate();
    lsvFiles.Clear();
    rows_.clear();
    for (size_t i = 0; i < hits_.size(); ++i) {
        const CatalogFile& f = *hits_[i];
        // A catalogue file is created together with its first version, so front() exists; it is
        // the copy from the first place that holds the file.
        const RestoreEntry& newest = *f.versions.front().entry;
        const int row = lsvFiles.InsertItem(-1, LastPart(f.relative), -1, static_cast<LPARAM>(i));
        lsvFiles.SetItemText(row, 1, GroupThousands(newest.size));
        lsvFiles.SetItemText(row, 2, FormatLocalTime(newest.time));
        lsvFiles.SetItemText(row, 3, f.original);
    }
    lsvFiles.EndUpdate();
    lblList.SetText(str::Format1(truncated ? str::kRestoreSearchFirstHits : str::kRestoreSearchHits,
                                 GroupThousands(hits_.size())));
    FillVersions();
    return hits_.size();
}

// Lists the copies of the selected file over all places. With no file or several selected the list
// stays empty and the label goes back to its plain text.
void TfrmRestore::FillVersions() {
    lsvVersions.BeginUpdate();
    lsvVersions.Clear();
    versionRows_.clear();
    const CatalogFile* file = nullptr;
    const std::vector<int> selected = lsvFiles.SelectedIndexes();
    if (selected.size() == 1) {
        const auto data = static_cast<size_t>(lsvFiles.ItemData(selected[0]));
        // Rows met while a list is refilled may be of the list before.
        if (searching_) {
            if (data < hits_.size()) file = hits_[data];
        } else if (node_ >= 0 && data < rows_.size()) {
            // The catalogue is keyed by item.index, the position in the project, which need not be
            // the position in listed_. Selecting a file while browsing is thus enough to have the
            // catalogue built.
            const RestoreItem& item = listed_[nodes_[static_cast<size_t>(node_)].item];
            file = Catalog().Find(item.index, rows_[data]->relative);
        }
    }
    if (file) {
        for (const StoredVersion& v : file->versions) {
            // catalog_ can be used directly: a file found here came from Catalog() or from hits_,
            // and either means it has been built.
            const CatalogPlace& place = catalog_->Places()[v.place];
            std::string name = PlaceName(place.place);
            if (v.entry->inArchive) name += " " + std::string(str::kRestoreArchived);
            const int row = lsvVersions.InsertItem(-1, name, -1,
                                                   static_cast<LPARAM>(versionRows_.size()));
            lsvVersions.SetItemText(row, 1, place.time ? FormatLocalTime(place.time) : "");
            lsvVersions.SetItemText(row, 2, GroupThousands(v.entry->size));
            lsvVersions.SetItemText(row, 3, FormatLocalTime(v.entry->time));
            versionRows_.push_back(v);
        }
        lblVersions.SetText(
            str::Format1(str::kRestoreVersionsOf, GroupThousands(versionRows_.size())));
    } else {
        lblVersions.SetText(std::string(str::kRestoreVersionsLabel));
    }
    lsvVersions.EndUpdate();
}

// Replaces the selection by the given rows; numbers beyond the list are skipped.
void TfrmRestore::SelectVersions(const std::vector<size_t>& rows) {
    lsvVersions.ClearSelection();
    for (size_t r : rows)
        if (r < versionRows_.size()) lsvVersions.Select(static_cast<int>(r));
}

// Names are compared with the first column, which has no folder. In search results one name can
// therefore select several rows from different folders.
void TfrmRestore::SelectFiles(const std::vector<std::string>& names) {
    lsvFiles.ClearSelection();
    for (int i = 0; i < lsvFiles.Count(); ++i)
        for (const std::string& n : names)
            if (EqualsNoCase(lsvFiles.ItemText(i), n)) lsvFiles.Select(i);
}

// Turns the selection into restore requests, an empty folder meaning the original locations.
// Selected versions come first, then selected search hits, then the files or folder chosen in the
// tree. If from is given, it receives the roots the copies come from.
std::vector<RestoreRequest> TfrmRestore::Requests(const std::string& folder,
                                                  std::string* from) const {
    std::vector<RestoreRequest> out;
    std::vector<std::string> roots;
    // Selected copies can lie in different places, so each adds its own request and its place's
    // root, a root used twice being named once.
    auto add = [&](const StoredVersion& v) {
        auto made = folder.empty() ? RequestsToOriginal(*v.item, {v.entry})
                                   : RequestsInto(folder, {v.entry});
        out.insert(out.end(), made.begin(), made.end());
        const std::string& root = catalog_->Places()[v.place].place.root;
        if (std::find(roots.begin(), roots.end(), root) == roots.end()) roots.push_back(root);
    };
    if (const std::vector<int> versions = lsvVersions.SelectedIndexes(); !versions.empty()) {
        for (int i : versions) add(versionRows_[static_cast<size_t>(lsvVersions.ItemData(i))]);
    } else if (searching_) {
        // A hit without a version chosen: its newest.
        for (int i : lsvFiles.SelectedIndexes())
            add(hits_[static_cast<size_t>(lsvFiles.ItemData(i))]->versions.front());
    } else {
        const RestoreItem* item = nullptr;
        const std::vector<const RestoreEntry*> chosen = Chosen(&item);
        if (!chosen.empty())
            out = folder.empty() ? RequestsToOriginal(*item, chosen) : RequestsInto(folder, chosen);
        if (place_ >= 0) roots.push_back(places_[static_cast<size_t>(place_)].root);
    }
    if (from) {
        from->clear();
        for (const std::string& r : roots) *from += (from->empty() ? "" : ", ") + r;
    }
    return out;
}

// Returns the selected files, or those FilesUnder gives for the tree's folder when no file is
// selected. With no node the item is null and the result empty. The pointers lead into listed_ and
// hold until the next SelectPlace.
std::vector<const RestoreEntry*> TfrmRestore::Chosen(const RestoreItem** item) const {
    *item = nullptr;
    if (node_ < 0) return {};
    const Node& n = nodes_[static_cast<size_t>(node_)];
    *item = &listed_[n.item];
    std::vector<const RestoreEntry*> out;
    for (int i : lsvFiles.SelectedIndexes())
        out.push_back(rows_[static_cast<size_t>(lsvFiles.ItemData(i))]);
    if (out.empty()) out = FilesUnder(**item, n.relative); // the folder chosen in the tree
    return out;
}

RestoreOutcome TfrmRestore::btnRestoreClick() {
    return Restore({});
}

RestoreOutcome TfrmRestore::btnRestoreToClick() {
    // Tested before the folder prompt, so that nobody picks a target only to learn that nothing
    // was selected.
    if (Requests({}, nullptr).empty()) return Restore({}); // says what to choose
    ui::PromptRequest r;
    r.kind = ui::PromptKind::Folder;
    r.caption = std::string(str::kRestoreChooseFolder);
    r.owner = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(Handle()));
    const ui::PromptAnswer a = services_.prompter->Ask(r);
    // No folder was given, so nothing is restored and no message appears.
    if (a.value.empty()) return {};
    return Restore(a.value);
}

namespace {

// The files that were not restored, each with its reason (the first few, then how many more).
std::string RestoreFailuresText(const std::vector<std::string>& failures) {
    // With 12 failures, ten are listed and the last line gives the remaining 2.
    constexpr size_t kShown = 10;
    if (failures.empty()) return {};
    std::string text = "\r\n\r\n" + std::string(str::kRestoreFailuresHeading);
    for (size_t i = 0; i < failures.size() && i < kShown; ++i)
        text += "\r\n" + failures[i];
    if (failures.size() > kShown)
        text += "\r\n" + str::Format1(str::kRestoreFailuresMore, std::to_string(failures.size() - kShown));
    return text;
}

} // namespace

// Runs the requests, writes the log if there is one, then reports the counts. An empty selection
// ends with a message and an empty outcome, before anything is run or logged.
RestoreOutcome TfrmRestore::Restore(const std::string& folder) {
    // The prompter takes its owner as an unsigned long. Window handles have only 32 significant
    // bits, also in a 64-bit process, so the narrowing loses nothing.
    const auto owner = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(Handle()));
    std::string from;
    const std::vector<RestoreRequest> requests = Requests(folder, &from);
    if (requests.empty()) {
        services_.prompter->Message(owner, std::string(str::kRestoreNoSelectionCaption),
                                    std::string(str::kRestoreNoSelection), MB_ICONINFORMATION);
        return {};
    }
    RestoreOutcome out = RunRestore(requests, *services_.prompter, owner);
    if (services_.writeLog) {
        std::vector<std::string> lines{
            str::FormatAll(str::kRestoreLogHeader, {project_.Name, FormatLocalTime(static_cast<int64_t>(std::time(nullptr)))}),
            str::Format1(str::kRestoreLogFrom, from)};
        lines.insert(lines.end(), out.log.begin(), out.log.end());
        // The empty line sets this run apart from the next one in the log.
        lines.push_back("");
        services_.writeLog(lines);
    }
    services_.prompter->Message(
        owner, std::string(str::kRestoreDoneCaption),
        str::FormatAll(str::kRestoreDoneText,
                       {std::to_string(out.restored), std::to_string(out.same),
                        std::to_string(out.kept), std::to_string(out.failed)}) +
            RestoreFailuresText(out.failures) +
            (out.stopped ? "\r\n\r\n" + std::string(str::kRestoreStopped) : ""),
        out.failed ? MB_ICONWARNING : MB_ICONINFORMATION);
    return out;
}

// Places the controls for a client area given in pixels. At 96 DPI and 660 x 540 it gives bottom
// 476, a tree 230 wide, lists 406 wide and 410 high together, and a file list of (410 - 24) * 3 /
// 5 = 231, within a unit of the layout in FormCreate.
void TfrmRestore::Arrange(int width, int height) {
    auto s = [&](int v) { return ui::ScaleForDpi(v, dpi_); };
    const int bottom = height - s(kHeight - kButtonsTop);
    // The 24 units are the left margin, the gap and the right margin, 8 each. Only the ratio 230 /
    // 636 matters here, so these two numbers stay unscaled.
    const int treeW = std::max(s(120), (width - s(24)) * 230 / (kWidth - 24));
    const int listsH = bottom - s(10) - s(56);
    const int listW = width - s(24) - treeW;
    // The file list takes three fifths of the height, the versions the rest below it.
    const int filesH = std::max(s(60), (listsH - s(24)) * 3 / 5);
    tvwFolders.Place({s(8), s(56), treeW, listsH});
    lblList.Place({s(16) + treeW, s(38), s(300), s(16)});
    lsvFiles.Place({s(16) + treeW, s(56), listW, filesH});
    lblVersions.Place({s(16) + treeW, s(56) + filesH + s(6), listW, s(16)});
    lsvVersions.Place({s(16) + treeW, s(56) + filesH + s(24), listW,
                       std::max(s(40), listsH - filesH - s(24))});
    // The box takes what is left beside its fixed start, the gap, the button and the margin: 660 -
    // 526 = 134 at the first size. The minimum keeps it from shrinking to nothing or below.
    const int searchW = std::max(s(60), width - s(458 + 4 + 56 + 8));
    edtSearch.Place({s(458), s(7), searchW, s(22)});
    btnSearch.Place({s(458) + searchW + s(4), s(6), s(56), s(24)});
    btnRestore.Place({s(8), bottom, s(170), s(26)});
    btnRestoreTo.Place({s(184), bottom, s(190), s(26)});
    btnHelp.Place({width - s(8 + 86 + 8 + 86), bottom, s(86), s(26)});
    btnClose.Place({width - s(8 + 86), bottom, s(86), s(26)});
    lblStatus.Place({s(8), bottom + s(36), width - s(16), s(18)});
}

LRESULT TfrmRestore::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE:
        // WM_SIZE also comes while the window is being created, before there are controls to
        // place; the file list's handle is the sign that they exist.
        if (lsvFiles.Handle()) Arrange(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_GETMINMAXINFO: {
        auto* m = reinterpret_cast<MINMAXINFO*>(lParam);
        // This limits the outer size, frame included, not the client area.
        m->ptMinTrackSize = {ui::ScaleForDpi(480, dpi_), ui::ScaleForDpi(300, dpi_)};
        return 0;
    }
    case WM_HELP: // F1 and the caption's help button
        if (services_.help)
            services_.help->ShowContext(
                static_cast<unsigned long>(reinterpret_cast<uintptr_t>(Handle())),
                services_.helpFile,
                ui::HelpPageFor(Handle(), *reinterpret_cast<const HELPINFO*>(lParam),
                                kHelpContext));
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kCmbPlace:
            if (HIWORD(wParam) == CBN_SELCHANGE) SelectPlace(cmbPlace.ItemIndex());
            return 0;
        // Setting a timer that is already running starts its wait again, so a burst of keys leads
        // to a single search. Changes made under settingSearch_ are our own and are passed over.
        case kEdtSearch:
            // Typing searches once the keys pause; the button or Enter at once.
            if (HIWORD(wParam) == EN_CHANGE && !settingSearch_)
                SetTimer(Handle(), kSearchTimer, kSearchDelayMs, nullptr);
            return 0;
        case kBtnSearch: Search(edtSearch.Text()); return 0;
        case kBtnRestore: btnRestoreClick(); return 0;
        case kBtnRestoreTo: btnRestoreToClick(); return 0;
        case kBtnHelp:
            if (services_.help)
                services_.help->ShowContext(static_cast<unsigned long>(reinterpret_cast<uintptr_t>(Handle())),
                                            services_.helpFile, kHelpContext);
            return 0;
        case kBtnClose: DestroyWindow(Handle()); return 0;
        }
        break;
    case WM_TIMER:
        if (wParam == kSearchTimer) {
            Search(edtSearch.Text());
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto* h = reinterpret_cast<const NMHDR*>(lParam);
        // The notification also comes for changes of focus alone. The exclusive or leaves the
        // selected bit set only if it differs between old and new state, so the versions are not
        // refilled for nothing.
        if (h->idFrom == kLsvFiles && h->code == LVN_ITEMCHANGED) {
            const auto* l = reinterpret_cast<const NMLISTVIEW*>(lParam);
            if ((l->uChanged & LVIF_STATE) &&
                ((l->uNewState ^ l->uOldState) & LVIS_SELECTED))
                FillVersions();
        }
        if (h->idFrom == kTvwFolders && h->code == TVN_SELCHANGEDW) {
            const auto* t = reinterpret_cast<const NMTREEVIEWW*>(lParam);
            // The item's data is its index in nodes_, given in FillTree; no new item means that
            // nothing is selected.
            node_ = t->itemNew.hItem ? static_cast<int>(t->itemNew.lParam) : -1;
            FillList();
        }
        break;
    }
    }
    return Default(msg, wParam, lParam);
}

} // namespace orv
