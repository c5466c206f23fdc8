#include "editor/folder_tree_win.h"

#include "common/handles_win.h"
#include "common/win_text_win.h"
#include "editor/editor_images_win.h"
#include "platform/shell_win.h"

#include <shlobj.h>
#include <windowsx.h>

#include <algorithm>
#include <cstdint>

namespace orv::editor {

namespace {
constexpr int kTreeId = 1;

// An empty path stays empty: a lone backslash would name the root of the current drive.
std::wstring WithDelimiter(std::wstring p) {
    if (!p.empty() && p.back() != L'\\') p += L'\\';
    return p;
}

bool LessNoCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_LESS_THAN;
}
} // namespace

bool FolderTree::CreateTree(HWND parent, int id, HIMAGELIST images, HFONT font) {
    ui::WindowClass cls;
    cls.name = L"OrvaneFolderTree";
    if (!Create(cls, L"", WS_CHILD | WS_VISIBLE | WS_CLIPCHILDREN, WS_EX_CONTROLPARENT,
                {0, 0, 100, 100}, parent, reinterpret_cast<HMENU>(static_cast<intptr_t>(id))))
        return false;
    if (!tree_.CreateKind(Handle(), ui::ControlKind::TreeView, kTreeId, {0, 0, 100, 100}, L""))
        return false;
    // No lines at the root: the drives stand at the left edge.
    tree_.SetStyle(TVS_LINESATROOT, 0);
    if (images) tree_.SetImageList(images);
    if (font) tree_.SetFont(font);
    return true;
}

HTREEITEM FolderTree::AddEntry(HTREEITEM parent, std::wstring path, const std::wstring& text,
                               bool folder, int image) {
    entries_.push_back({std::move(path), folder, false});
    // Only the plain folder picture has an open form; drives and the special folders keep one
    // picture in both states.
    int open = image == kImgFolder ? kImgFolderOpen : image;
    return tree_.Insert(parent, Narrow(text), image, open, static_cast<LPARAM>(entries_.size() - 1),
                        folder);
}

void FolderTree::AddRoot(const std::string& path, const std::string& text, int image) {
    AddEntry(TVI_ROOT, WithDelimiter(Wide(path)), Wide(text), true, image);
}

void FolderTree::AddDefaultRoots() {
    auto special = [&](int csidl, int image) {
        if (const std::string folder = platform::SpecialFolderPath(csidl); !folder.empty()) {
            std::wstring p = Wide(folder);
            std::wstring name = p.substr(p.find_last_of(L'\\') + 1);
            AddEntry(TVI_ROOT, WithDelimiter(p), name, true, image);
        }
    };
    special(CSIDL_DESKTOPDIRECTORY, kImgDesktop);
    special(CSIDL_PERSONAL, kImgDocuments);
    wchar_t drives[512] = {};
    DWORD n = GetLogicalDriveStringsW(511, drives);
    for (const wchar_t* d = drives; n && *d; d += wcslen(d) + 1) {
        std::wstring root = d;
        AddEntry(TVI_ROOT, root, root.substr(0, 2), true, kImgDrive);
    }
}

std::string FolderTree::PathOf(HTREEITEM item) const {
    if (!item) return {};
    // Item data that is no index, a negative value included, turns into a large number here and
    // fails the range check.
    auto i = static_cast<size_t>(tree_.ItemData(item));
    if (i >= entries_.size()) return {};
    std::wstring p = entries_[i].path;
    // Folders are kept with their delimiter for listing; a path handed out has none, except
    // at a drive's root.
    if (entries_[i].folder && p.size() > 3 && p.back() == L'\\') p.pop_back();
    return Narrow(p);
}

void FolderTree::Fill(HTREEITEM item) {
    auto i = static_cast<size_t>(tree_.ItemData(item));
    if (i >= entries_.size() || !entries_[i].folder || entries_[i].filled) return;
    entries_[i].filled = true;
    const std::wstring base = entries_[i].path;
    std::vector<std::wstring> folders, files;
    platform::ForEachEntry(base, platform::kListAll, [&](const WIN32_FIND_DATAW& fd) {
        (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? folders : files)
            .emplace_back(fd.cFileName);
    });
    std::sort(folders.begin(), folders.end(), LessNoCase);
    std::sort(files.begin(), files.end(), LessNoCase);
    tree_.DeleteChildren(item);
    for (const std::wstring& f : folders)
        AddEntry(item, base + f + L"\\", f, true, kImgFolder);
    for (const std::wstring& f : files)
        AddEntry(item, base + f, f, false, kImgFile);
    if (folders.empty() && files.empty()) {
        // Nothing inside: the expand button goes.
        TVITEMW t{};
        t.mask = TVIF_CHILDREN;
        t.hItem = item;
        t.cChildren = 0;
        SendMessageW(tree_.Handle(), TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&t));
    }
}

HTREEITEM FolderTree::Child(HTREEITEM parent, const std::string& text) {
    // TVI_ROOT has no entry behind it, so there is nothing to fill.
    if (parent && parent != TVI_ROOT) Fill(parent);
    for (HTREEITEM c = parent == TVI_ROOT ? tree_.Root() : tree_.FirstChild(parent); c;
         c = tree_.NextSibling(c))
        if (tree_.ItemText(c) == text) return c;
    return nullptr;
}

void FolderTree::Activate(HTREEITEM item) {
    auto i = static_cast<size_t>(tree_.ItemData(item));
    if (!item || i >= entries_.size() || entries_[i].folder) return;
    if (shell_) shell_->Open(Narrow(entries_[i].path), "");
}

void FolderTree::BeginDrag(HTREEITEM item) {
    dragging_ = PathOf(item);
    if (dragging_.empty()) return;
    tree_.Select(item);
    // The capture goes to this window, not to the tree, so that the moves and the button release
    // reach OnMessage wherever the mouse is.
    SetCapture(Handle());
    SetCursor(LoadCursorW(nullptr, IDC_UPARROW));
}

void FolderTree::EndDrag(POINT screen) {
    if (dragging_.empty()) return;
    // ReleaseCapture sends WM_CAPTURECHANGED before it returns, and that handler clears dragging_;
    // the path must be in a local by then.
    std::string path = std::move(dragging_);
    dragging_.clear();
    if (GetCapture() == Handle()) ReleaseCapture();
    HWND target = WindowFromPoint(screen);
    if (OnDropPath && target) OnDropPath(path, target, screen);
}

LRESULT FolderTree::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE:
        MoveWindow(tree_.Handle(), 0, 0, LOWORD(lParam), HIWORD(lParam), TRUE);
        return 0;
    case WM_NOTIFY: {
        const auto* hdr = reinterpret_cast<const NMHDR*>(lParam);
        if (hdr->hwndFrom != tree_.Handle()) break;
        if (hdr->code == TVN_ITEMEXPANDINGW) {
            const auto* tv = reinterpret_cast<const NMTREEVIEWW*>(lParam);
            // This notification comes before the node opens, so the children are there in time;
            // FALSE then lets the expansion go on.
            if (tv->action & TVE_EXPAND) Fill(tv->itemNew.hItem);
            return FALSE;
        }
        if (hdr->code == TVN_BEGINDRAGW) {
            BeginDrag(reinterpret_cast<const NMTREEVIEWW*>(lParam)->itemNew.hItem);
            return 0;
        }
        if (hdr->code == NM_DBLCLK) {
            POINT p;
            GetCursorPos(&p);
            // NM_DBLCLK carries no position, so the node is found from the cursor.
            ScreenToClient(tree_.Handle(), &p);
            Activate(tree_.HitTest(p));
            // Zero leaves the tree its own double click handling, which expands a folder.
            return 0;
        }
        if (hdr->code == TVN_KEYDOWN &&
            reinterpret_cast<const NMTVKEYDOWN*>(lParam)->wVKey == VK_RETURN) {
            Activate(tree_.Selected());
            return 0;
        }
        break;
    }
    case WM_MOUSEMOVE:
        if (!dragging_.empty()) SetCursor(LoadCursorW(nullptr, IDC_UPARROW));
        return 0;
    case WM_LBUTTONUP:
        if (!dragging_.empty()) {
            // With the capture held, the point can lie left of or above the window. These macros
            // keep the sign, where LOWORD would turn -5 into 65531.
            POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
            ClientToScreen(Handle(), &p);
            EndDrag(p);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window taking the capture ends the drag without a drop.
        if (reinterpret_cast<HWND>(lParam) != Handle()) dragging_.clear();
        return 0;
    default:
        break;
    }
    return Default(msg, wParam, lParam);
}

} // namespace orv::editor
