#pragma once
// The tray menu ppmMenu as rows: which items a popup shows under the administrator's
// restrictions, in order, with their captions, images and check marks. Portable; the Win32
// side only appends the rows to a menu.

#include "settings/settings.h"

#include <string>
#include <string_view>
#include <vector>

namespace orv {

// Command ids of the tray menu's items (WM_COMMAND).
enum TrayCommand : unsigned {
    kCmdProjectEditor = 101,
    kCmdAutomatic,
    kCmdSelectProject,
    kCmdAdminMode,
    kCmdOrvanePorperty,
    kCmdDisplayLog,
    kCmdOrvaneHelp,
    kCmdTrayIconHelp,
    kCmdAbout,
    kCmdTerminate,
    kCmdHeldRemovals, // "保留中の削除を確認": shown while a run holds removals
    // "ファイルの復元": the project at position n of the list is kCmdRestoreFirst + n.
    kCmdRestoreFirst = 1000,
    kCmdRestoreLast = 1999,
};

struct TrayMenuRow {
    enum class Kind { Item, Separator, SubmenuBegin, SubmenuEnd };
    Kind kind = Kind::Item;
    std::string_view name; // the item's name in the form: mnuProjectEditor, N2, Help1, ...
    unsigned command = 0;  // 0 for separators and the submenu
    std::string_view caption;
    int image = -1; // index in the menu images, -1 for none
    bool checked = false;
    bool isDefault = false; // drawn bold; what a double click on the icon does
};

// The administrator's restrictions: each holds only while AdminMode is on.
bool SettingsRestricted(const TQOrvaneProperty& s);
bool ExecuteRestricted(const TQOrvaneProperty& s);
bool TrayIconShown(const TQOrvaneProperty& s);

// The rows of the menu as it opens now (ppmMenuPopup): hidden items are left out.
// `projects`: the names of the listed projects, whose files the restore submenu offers to
// get back (captions point into them). Restoring writes into the users' folders, so it is
// offered only while neither settings nor runs are restricted.
// `heldRemovals`: a run held removals that the user has not yet confirmed or declined.
std::vector<TrayMenuRow> TrayMenuRows(const TQOrvaneProperty& s,
                                      const std::vector<std::string>& projects = {},
                                      bool heldRemovals = false);

} // namespace orv
