#pragma once
// The folder tree of the editor's address page: the shell's desktop and documents folders and
// every drive, with their folders and files, filled in as the user opens them. No root lines;
// a double click opens a file with the shell (a folder opens in the tree); an entry dragged
// out of the tree is handed to the owner with the window it was dropped on.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "platform/shell_win.h"
#include "ui/tree_view_win.h"
#include "ui/window_win.h"

#include <functional>
#include <string>
#include <vector>

namespace orv::editor {

class FolderTree : public ui::Window {
  public:
    bool CreateTree(HWND parent, int id, HIMAGELIST images, HFONT font);
    void SetShell(platform::Shell* shell) { shell_ = shell; }
    // A root entry of the tree (the tests' own folders; the program takes the defaults).
    void AddRoot(const std::string& path, const std::string& text, int image);
    void AddDefaultRoots();

    ui::TreeView& Tree() { return tree_; }
    // The path of an entry ("" for none).
    std::string PathOf(HTREEITEM item) const;
    // Fills in the entry's children when they are not yet there.
    void Fill(HTREEITEM item);
    // Finds the child of `parent` shown as `text` (after filling it), or null.
    HTREEITEM Child(HTREEITEM parent, const std::string& text);
    // A double click on `item`: a file opens with the shell.
    void Activate(HTREEITEM item);
    // The end of a drag of `path` at a point on the screen over window `target`.
    std::function<void(const std::string& path, HWND target, POINT screen)> OnDropPath;
    // Begins and ends a drag as the mouse does (tests drive it so).
    void BeginDrag(HTREEITEM item);
    void EndDrag(POINT screen);

  protected:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) override;

  private:
    struct Entry {
        std::wstring path;
        bool folder = false;
        bool filled = false;
    };
    HTREEITEM AddEntry(HTREEITEM parent, std::wstring path, const std::wstring& text, bool folder,
                       int image);

    ui::TreeView tree_;
    platform::Shell* shell_ = nullptr;
    std::vector<Entry> entries_; // an entry's index is its item data
    std::string dragging_;
};

} // namespace orv::editor
