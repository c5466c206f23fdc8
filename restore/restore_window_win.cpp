#include "restore/restore_window_win.h"

#include "common/paths.h"
#include "common/text.h"
#include "common/win_text.h"
#include "strings/orvane_string.h"
#include "ui/dpi_win.h"
#include "ui/font.h"
#include "ui/layout.h"

#include "common/compare.h"

#include <commctrl.h>

#include <ctime>

#include <algorithm>
#include <array>

namespace orv {

namespace {

enum : int {
    kCmbPlace = 101,
    kTvwFolders,
    kLsvFiles,
    kBtnRestore,
    kBtnRestoreTo,
    kBtnHelp,
    kBtnClose = IDCANCEL,
};

constexpr int kWidth = 660, kHeight = 460; // the client area at 96 DPI

std::string LastPart(const std::string& relative) {
    const size_t p = relative.rfind('\\');
    return p == std::string::npos ? relative : relative.substr(p + 1);
}

std::string FolderOf(const std::string& relative) {
    const size_t p = relative.rfind('\\');
    return p == std::string::npos ? std::string() : relative.substr(0, p);
}

} // namespace

TfrmRestore::TfrmRestore(RestoreServices services, TQProjectSection project, TQItems items)
    : services_(std::move(services)), project_(std::move(project)), items_(std::move(items)) {
    SetErrorSink(services_.errors);
}

TfrmRestore::~TfrmRestore() {
    Destroy();
}

bool TfrmRestore::FormCreate(int dpi) {
    ui::InitCommonControlClasses();
    const std::wstring caption = Wide(str::Format1(str::kRestoreCaption, project_.Name));
    dpi_ = dpi > 0 ? dpi : ui::DpiOf(GetDesktopWindow());
    RECT frame{0, 0, ui::ScaleForDpi(kWidth, dpi_), ui::ScaleForDpi(kHeight, dpi_)};
    AdjustWindowRectEx(&frame, WS_OVERLAPPEDWINDOW, FALSE, 0);
    if (!Create(ui::WindowClass{L"TfrmRestore"}, caption, WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 0,
                {CW_USEDEFAULT, CW_USEDEFAULT, frame.right - frame.left, frame.bottom - frame.top}))
        return false;
    ui::EnableDialogKeys(Handle());
    font_ = ui::CreateFormFont(dpi_);
    tips_.Create(Handle());
    using Row = ui::LayoutRow<TfrmRestore>;
    using K = ui::ControlKind;
    const std::array<Row, 11> rows{{
        {K::Label, &TfrmRestore::lblPlace, {8, 11, 76, 16}, str::kRestorePlaceLabel.data()},
        {K::ComboList, &TfrmRestore::cmbPlace, {88, 7, 360, 22}, "", "", 0, kCmbPlace},
        {K::Label, &TfrmRestore::lblTree, {8, 38, 200, 16}, str::kRestoreTreeLabel.data()},
        {K::TreeView, &TfrmRestore::tvwFolders, {8, 56, 230, 330}, "", "", 0, kTvwFolders},
        {K::Label, &TfrmRestore::lblList, {246, 38, 200, 16}, str::kRestoreListLabel.data()},
        {K::ListView, &TfrmRestore::lsvFiles, {246, 56, 406, 330}, "", "", 0, kLsvFiles},
        {K::Button, &TfrmRestore::btnRestore, {8, 396, 170, 26},
         str::kRestoreToOriginal.data(), str::kRestoreToOriginalHint.data(), 0, kBtnRestore},
        {K::Button, &TfrmRestore::btnRestoreTo, {184, 396, 190, 26},
         str::kRestoreToFolder.data(), str::kRestoreToFolderHint.data(), 0, kBtnRestoreTo},
        {K::Button, &TfrmRestore::btnHelp, {472, 396, 86, 26}, str::kRestoreHelp.data(), "",
         0, kBtnHelp},
        {K::Button, &TfrmRestore::btnClose, {566, 396, 86, 26}, str::kRestoreClose.data(), "",
         0, kBtnClose},
        {K::Label, &TfrmRestore::lblStatus, {8, 432, 644, 18}, ""},
    }};
    ui::CreateFromLayout<TfrmRestore>(*this, Handle(), rows, dpi_, font_.Get(), &tips_);
    tvwFolders.SetStyle(TVS_HASLINES, TVS_HASBUTTONS | TVS_LINESATROOT);
    auto col = [&](int w) { return ui::ScaleForDpi(w, dpi_); };
    lsvFiles.AddColumn(std::string(str::kRestoreColumnName), col(150));
    lsvFiles.AddColumn(std::string(str::kRestoreColumnSize), col(80), LVCFMT_RIGHT);
    lsvFiles.AddColumn(std::string(str::kRestoreColumnTime), col(130));
    lsvFiles.AddColumn(std::string(str::kRestoreColumnOriginal), col(260));

    places_ = RestorePlaces(project_, storage_);
    for (const RestorePlace& p : places_) {
        std::string text;
        if (p.generation == 0)
            text = std::string(str::kRestoreCurrent);
        else if (p.generation == 1)
            text = std::string(str::kRestoreGenerationNewest);
        else
            text = str::Format1(str::kRestoreGeneration, std::to_string(p.generation));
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

void TfrmRestore::SelectPlace(int index) {
    if (index < 0 || index >= static_cast<int>(places_.size())) return;
    place_ = index;
    cmbPlace.SetItemIndex(index);
    listed_ = ListRestorePlace(places_[static_cast<size_t>(index)], project_, items_, storage_);
    FillTree();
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
        nodes_.push_back({i, ""});
        HTREEITEM root = tvwFolders.Insert(TVI_ROOT, text, -1, -1,
                                           static_cast<LPARAM>(nodes_.size() - 1));
        if (!first) first = root;
        // Every folder that holds a copy, also where an archive keeps no entry of its own,
        // each made after its parent.
        std::vector<std::string> folders;
        for (const RestoreEntry& e : item.entries) {
            std::string f = e.folder ? e.relative : FolderOf(e.relative);
            for (; !f.empty(); f = FolderOf(f))
                if (std::none_of(folders.begin(), folders.end(),
                                 [&](const std::string& k) { return EqualsNoCase(k, f); }))
                    folders.push_back(f);
        }
        std::sort(folders.begin(), folders.end(), [](const std::string& a, const std::string& b) {
            return CompareNoCase(a, b) < 0;
        });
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
    if (first) {
        tvwFolders.Select(first);
        node_ = 0;
    } else {
        node_ = -1;
    }
    FillList();
}

bool TfrmRestore::SelectFolder(size_t item, const std::string& relative) {
    for (size_t k = 0; k < nodes_.size(); ++k)
        if (nodes_[k].item == item && EqualsNoCase(nodes_[k].relative, relative)) {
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

void TfrmRestore::FillList() {
    lsvFiles.BeginUpdate();
    lsvFiles.Clear();
    rows_.clear();
    if (node_ >= 0) {
        const Node& n = nodes_[static_cast<size_t>(node_)];
        const RestoreItem& item = listed_[n.item];
        for (const RestoreEntry& e : item.entries) {
            if (e.folder || !EqualsNoCase(FolderOf(e.relative), n.relative)) continue;
            int row = lsvFiles.InsertItem(-1, LastPart(e.relative), -1,
                                          static_cast<LPARAM>(rows_.size()));
            lsvFiles.SetItemText(row, 1, GroupThousands(e.size));
            lsvFiles.SetItemText(row, 2, FormatLocalTime(e.time));
            lsvFiles.SetItemText(row, 3, OriginalPath(item, e));
            rows_.push_back(&e);
        }
    }
    lsvFiles.EndUpdate();
}

void TfrmRestore::SelectFiles(const std::vector<std::string>& names) {
    lsvFiles.ClearSelection();
    for (int i = 0; i < lsvFiles.Count(); ++i)
        for (const std::string& n : names)
            if (EqualsNoCase(lsvFiles.ItemText(i), n)) lsvFiles.Select(i);
}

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
    const RestoreItem* item = nullptr;
    if (Chosen(&item).empty()) return Restore({}); // says what to choose
    ui::PromptRequest r;
    r.kind = ui::PromptKind::Folder;
    r.caption = std::string(str::kRestoreChooseFolder);
    r.owner = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(Handle()));
    const ui::PromptAnswer a = services_.prompter->Ask(r);
    if (a.value.empty()) return {};
    return Restore(a.value);
}

namespace {

// The files that were not restored, each with its reason (the first few, then how many more).
std::string RestoreFailuresText(const std::vector<std::string>& failures) {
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

RestoreOutcome TfrmRestore::Restore(const std::string& folder) {
    const auto owner = static_cast<unsigned long>(reinterpret_cast<uintptr_t>(Handle()));
    const RestoreItem* item = nullptr;
    const std::vector<const RestoreEntry*> chosen = Chosen(&item);
    if (chosen.empty()) {
        services_.prompter->Message(owner, std::string(str::kRestoreNoSelectionCaption),
                                    std::string(str::kRestoreNoSelection), MB_ICONINFORMATION);
        return {};
    }
    const auto requests =
        folder.empty() ? RequestsToOriginal(*item, chosen) : RequestsInto(folder, chosen);
    RestoreOutcome out = RunRestore(requests, *services_.prompter, owner);
    if (services_.writeLog) {
        std::vector<std::string> lines{
            str::FormatAll(str::kRestoreLogHeader, {project_.Name, FormatLocalTime(static_cast<int64_t>(std::time(nullptr)))}),
            str::Format1(str::kRestoreLogFrom, places_[static_cast<size_t>(place_)].root)};
        lines.insert(lines.end(), out.log.begin(), out.log.end());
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

void TfrmRestore::Arrange(int width, int height) {
    auto s = [&](int v) { return ui::ScaleForDpi(v, dpi_); };
    const int bottom = height - s(kHeight - 396);
    const int treeW = std::max(s(120), (width - s(24)) * 230 / (kWidth - 24));
    tvwFolders.Place({s(8), s(56), treeW, bottom - s(10) - s(56)});
    lblList.Place({s(16) + treeW, s(38), s(200), s(16)});
    lsvFiles.Place({s(16) + treeW, s(56), width - s(24) - treeW, bottom - s(10) - s(56)});
    btnRestore.Place({s(8), bottom, s(170), s(26)});
    btnRestoreTo.Place({s(184), bottom, s(190), s(26)});
    btnHelp.Place({width - s(8 + 86 + 8 + 86), bottom, s(86), s(26)});
    btnClose.Place({width - s(8 + 86), bottom, s(86), s(26)});
    lblStatus.Place({s(8), bottom + s(36), width - s(16), s(18)});
}

LRESULT TfrmRestore::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE:
        if (lsvFiles.Handle()) Arrange(LOWORD(lParam), HIWORD(lParam));
        return 0;
    case WM_GETMINMAXINFO: {
        auto* m = reinterpret_cast<MINMAXINFO*>(lParam);
        m->ptMinTrackSize = {ui::ScaleForDpi(480, dpi_), ui::ScaleForDpi(300, dpi_)};
        return 0;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case kCmbPlace:
            if (HIWORD(wParam) == CBN_SELCHANGE) SelectPlace(cmbPlace.ItemIndex());
            return 0;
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
    case WM_NOTIFY: {
        const auto* h = reinterpret_cast<const NMHDR*>(lParam);
        if (h->idFrom == kTvwFolders && h->code == TVN_SELCHANGEDW) {
            const auto* t = reinterpret_cast<const NMTREEVIEWW*>(lParam);
            node_ = t->itemNew.hItem ? static_cast<int>(t->itemNew.lParam) : -1;
            FillList();
        }
        break;
    }
    }
    return Default(msg, wParam, lParam);
}

} // namespace orv
