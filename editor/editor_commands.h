#pragma once
// The project editor's commands as data: every action with its caption, hint and shortcut;
// the menus, the pop-up menu and both tool bars as lists of command ids; and the small rules
// of the commands that need no window (status texts, the path a destination opens at, the
// name a copy is saved under, the items the add-item wizard's answers give). Portable.

#include "project/project_records.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv::editor {

// Command ids (WM_COMMAND ids of menus, buttons and shortcut keys).
enum Command : int {
    kCmdNone = 0,
    // the actions
    actNewProject = 100,
    actSaveProject,
    actSaveAs,
    actCopy,
    actCut,
    actPaste,
    actDelete,
    actSelectAll,
    actItemProperty,
    actAddSourceItem,
    actAddRegItem,
    actUndo,
    actCheckSource,
    actActive,
    actProjectProperty,
    actAutomatic,
    actOrvaneProperty,
    actHelp,
    kLastAction = actHelp,
    // menu entries that are not actions
    C1 = 200,
    OrvaneQ1,
    mnuAccessItems,
    mnuAccessSource,
    mnuAccessDestination,
    mnuAccessRight,
    mnuAccessSourceRight,
    mnuAccessDestinationRight,
    mnuSelectProject,
    L2,
    L1,
    SearchforHelpOn1,
    About1,
    mnuPreviewProject,
    mnuPreviewItems,
    mnuRestoreProject,
    // the item tool bar
    tlbExecAlways = 300,
    tlbExecPerfect,
    tlbExecRealtime,
    tlbExecNone,
    tlbSubFolder,
    tlbSync,
    tlbUseTable,
    tlbCompress,
    // a separator in the lists below
    kSeparator = -1,
};

// A shortcut key: a virtual-key code with Ctrl and Alt (0 for none).
struct Shortcut {
    uint16_t key = 0;
    bool ctrl = false;
    bool alt = false;
    bool operator==(const Shortcut&) const = default;
};

struct ActionSpec {
    Command id;
    std::string_view name;
    std::string_view caption;
    std::string_view hint; // short part "|" long part
    Shortcut shortcut;
};

std::span<const ActionSpec> Actions();
const ActionSpec* FindAction(int id);
// The text a shortcut shows beside a menu caption ("Ctrl+N", "Del", "Alt+Enter", "F1").
std::string ShortcutText(const Shortcut& key);

// A menu entry: a command, a separator, or a submenu with its own entries.
struct MenuEntry {
    int id = kSeparator;
    std::string_view caption; // empty: the action's caption
    std::string_view hint;    // empty: the action's hint
    std::vector<MenuEntry> submenu;
};
struct MenuSpec {
    std::string_view title;
    std::vector<MenuEntry> entries;
};
// MainMenu1, in order.
const std::vector<MenuSpec>& MainMenu();
// ppmItemRight.
const std::vector<MenuEntry>& ItemPopupMenu();
// tlbMain's buttons (kSeparator between groups) and tlbItemEdit's.
std::span<const int> MainToolButtons();
struct ItemButtonSpec {
    Command id;
    int tag; // the timing code, or the sub-item a flag button sets
    std::string_view hint;
    bool timing; // one of the four timing buttons (a group: one is down)
};
std::span<const ItemButtonSpec> ItemToolButtons();
// The caption and hint of any command id (actions and the other menu entries).
std::string_view CommandCaption(int id);
std::string_view CommandHint(int id);

// "%s" and "%d" filled in order (the status texts).
std::string FormatStatus(std::string_view text, std::string_view name, int count);

// The path "ディスティネーションを開く" opens for a row: the project's destination, the row's
// sub-folder, and for a file row the file's name.
std::string DestinationPathFor(const std::string& destination, const std::string& subFolder,
                               bool fileRow, const std::string& address);
// The name a copy is saved under: the chosen name with the extension ".ovp" (another
// extension is replaced).
std::string SaveAsFileName(const std::string& chosen);

// What the add-item wizard answers with OK.
enum class NewItemPage { Path, Registry };
struct NewItemInput {
    std::vector<std::string> lines; // the path box, one path a line
    int timing = 0;
    bool subFolder = false;
    bool synchronize = true;
    bool useTable = false;
    bool compress = false;
    std::string fileMask = "*.*";
    std::string excludeMask;
    std::string regKey = "HKEY_CURRENT_USER\\Software";
    std::string regFile = "HKCU_Software.reg";
};
// Whether a path names an existing folder or file.
enum class PathKind { Missing, Folder, File };
using PathProbe = std::function<PathKind(const std::string&)>;
// The items the path page's lines give, in order: a folder line a Folder item, a file line a
// File item, anything else nothing. `dropped`: the names came from a drop on the list and
// stay as they are; otherwise a folder gets a trailing backslash and a file loses one.
TQItems ItemsFromPaths(const NewItemInput& input, bool dropped, const PathProbe& probe);
// The one Registry item of the registry page.
TQItem RegistryItemFrom(const NewItemInput& input);

} // namespace orv::editor
