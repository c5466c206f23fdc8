#pragma once
// What the parts of the project editor's window share: control ids, the codes of the
// internal-error box, the bands' texts and the focus keeper of its dialogs. The window itself
// is in project_editor_win.cpp, its menus, tool bars and keys in project_editor_menus_win.cpp,
// the layout it keeps in the registry in project_editor_layout_win.cpp and its command table in
// project_editor_commands_win.cpp.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "editor/item_rows.h"
#include "strings/orvane_string.h"

#include <windows.h>

#include <string>

namespace orv::editor::detail {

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
inline constexpr UINT kProjectListChanged = WM_APP + 10;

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

inline const char* const kBandTexts[3] = {"", str::kEditorMainBand.data(),
                                          str::kEditorItemBand.data()};

inline std::string ColumnValue(int column) {
    return "ColumnWidth" + std::to_string(column);
}

inline bool IsRegistryRow(const ItemRow& row) {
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

} // namespace orv::editor::detail
