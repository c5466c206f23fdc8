#pragma once
// A list view in report style (columns, full-row selection), and the check list built on it.
// Indexes count from 0; -1 is none. Texts are UTF-8.
#include "ui/control_win.h"

#include <commctrl.h>

#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv::ui {

class ListView : public Control {
  public:
    bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                    const std::wstring& caption) override;

    void SetExtendedStyle(DWORD mask, DWORD style) const {
        SendMessageW(Handle(), LVM_SETEXTENDEDLISTVIEWSTYLE, mask, style);
    }
    // `width` in pixels as the screen has them (scale 96-DPI values first).
    int AddColumn(const std::string& caption, int width, int format = LVCFMT_LEFT) const;
    int ColumnCount() const;
    void SetColumnWidth(int column, int width) const {
        SendMessageW(Handle(), LVM_SETCOLUMNWIDTH, column, width);
    }
    int ColumnWidth(int column) const {
        return static_cast<int>(SendMessageW(Handle(), LVM_GETCOLUMNWIDTH, column, 0));
    }
    // Widens `column` where its header's or a row's text would be cut short ("12:30:…"): the
    // widths of a layout are 96-DPI guesses, the texts' widths are the font's. Never narrows.
    void WidenToText(int column) const;
    // Widens `column` where one of `texts` (with `extra` pixels beside it, an image) would be
    // cut short; for a list not filled yet whose texts come from a table. Never narrows. The
    // margins are scaled for `dpi` (the window's when 0).
    void WidenFor(int column, std::span<const std::string_view> texts, int extra = 0,
                  int dpi = 0) const;
    // The width in pixels of `text` in the list's font.
    int TextWidth(const std::string& text) const;

    // Inserts before `index` (-1 or past the end: appends); returns the new row's index.
    int InsertItem(int index, const std::string& text, int image = -1, LPARAM data = 0) const;
    bool SetItemText(int index, int column, const std::string& text) const;
    std::string ItemText(int index, int column = 0) const;
    void SetItemImage(int index, int image) const;
    int ItemImage(int index) const;
    LPARAM ItemData(int index) const;
    void SetItemData(int index, LPARAM data) const;
    int Count() const { return static_cast<int>(SendMessageW(Handle(), LVM_GETITEMCOUNT, 0, 0)); }
    bool DeleteItem(int index) const {
        return SendMessageW(Handle(), LVM_DELETEITEM, index, 0) != 0;
    }
    void Clear() const { SendMessageW(Handle(), LVM_DELETEALLITEMS, 0, 0); }
    // Moves a row with its texts, image, data, check and selection; returns its new index.
    int MoveItem(int from, int to) const;

    int SelectedCount() const {
        return static_cast<int>(SendMessageW(Handle(), LVM_GETSELECTEDCOUNT, 0, 0));
    }
    std::vector<int> SelectedIndexes() const;
    int Selected() const { return NextItem(-1, LVNI_SELECTED); }
    bool IsSelected(int index) const;
    void Select(int index, bool selected = true) const;
    void SelectOnly(int index) const; // also focuses it and scrolls it into view
    void ClearSelection() const { Select(-1, false); }
    int Focused() const { return NextItem(-1, LVNI_FOCUSED); }
    void SetFocused(int index) const;
    int NextItem(int start, UINT flags) const {
        return static_cast<int>(SendMessageW(Handle(), LVM_GETNEXTITEM, start, flags));
    }

    bool Checked(int index) const;
    void SetChecked(int index, bool checked) const;

    void SetImageList(HIMAGELIST images, int which = LVSIL_SMALL) const {
        SendMessageW(Handle(), LVM_SETIMAGELIST, which, reinterpret_cast<LPARAM>(images));
    }
    // The row under a point of the client area, or -1; `flags` gets LVHT_* when given.
    int HitTest(POINT client, UINT* flags = nullptr) const;
    RECT ItemRect(int index, int code = LVIR_BOUNDS) const;
    void EnsureVisible(int index) const { SendMessageW(Handle(), LVM_ENSUREVISIBLE, index, FALSE); }
    int TopIndex() const { return static_cast<int>(SendMessageW(Handle(), LVM_GETTOPINDEX, 0, 0)); }
    int CountPerPage() const {
        return static_cast<int>(SendMessageW(Handle(), LVM_GETCOUNTPERPAGE, 0, 0));
    }
    void Scroll(int dx, int dy) const { SendMessageW(Handle(), LVM_SCROLL, dx, dy); }
    // Paints nothing between the two calls (use around filling many rows).
    void BeginUpdate() const { SendMessageW(Handle(), WM_SETREDRAW, FALSE, 0); }
    void EndUpdate() const;
};

// A list of texts, each with a check box (a list view without header): one column that
// fills the width, or, for CheckListBoxColumns, rows flowing into columns of `columnWidth`.
class CheckListBox : public ListView {
  public:
    bool CreateKind(HWND parent, ControlKind kind, int id, const Rect96& pixels,
                    const std::wstring& caption) override;
    int Add(const std::string& text, bool checked = false) const;
    int ItemIndex() const { return Focused() >= 0 ? Focused() : Selected(); }
    void SetItemIndex(int index) const { SelectOnly(index); }
    std::vector<int> CheckedIndexes() const;
    void CheckAll(bool checked) const;
    void Place(const Rect96& pixels) override;

  private:
    void FitColumn() const;
    bool columns_ = false;
};

} // namespace orv::ui
