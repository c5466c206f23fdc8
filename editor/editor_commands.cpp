/*
 * Holds the editor's commands as constant tables and works out the small text and path results
 * that need no window. Menus and tool bars are lists of ids; texts are found by id, first among
 * the actions, then among the other menu entries, and for hints also among the item buttons. An id
 * added to a menu therefore needs a row in one of these tables, or it has no caption. The
 * functions after the tables build new strings and items from their arguments and keep no state.
 */
#include "editor/editor_commands.h"

#include "editor/item_rows.h"
#include "strings/orvane_string.h"

#include <array>

namespace orv::editor {

namespace {

// Written out with the values of VK_RETURN, VK_DELETE and VK_F1, so that the code does without
// windows.h.
constexpr uint16_t kVkReturn = 0x0D, kVkDelete = 0x2E, kVkF1 = 0x70;

// The size follows from the enum: 117 - 100 + 1 = 18 rows. A row too many does not compile, but a
// missing one leaves a zeroed row at the end with the id kCmdNone, which FindAction(0) would then
// return.
const std::array<ActionSpec, kLastAction - actNewProject + 1> kActions = {{
    {actNewProject, "actNewProject", str::kActNewProject, str::kActNewProjectHint, {'N', true}},
    {actSaveProject, "actSaveProject", str::kActSaveProject, str::kActSaveProjectHint, {'S', true}},
    {actSaveAs, "actSaveAs", str::kActSaveAs, str::kActSaveAsHint, {}},
    {actCopy, "actCopy", str::kActCopy, str::kActCopyHint, {'C', true}},
    {actCut, "actCut", str::kActCut, str::kActCutHint, {'X', true}},
    {actPaste, "actPaste", str::kActPaste, str::kActPasteHint, {'V', true}},
    {actDelete, "actDelete", str::kActDelete, str::kActDeleteHint, {kVkDelete}},
    {actSelectAll, "actSelectAll", str::kActSelectAll, str::kActSelectAllHint, {'A', true}},
    {actItemProperty,
     "actItemProperty",
     str::kActItemProperty,
     str::kActItemPropertyHint,
     {kVkReturn}},
    {actAddSourceItem, "actAddSourceItem", str::kActAddSourceItem, str::kActAddSourceItemHint, {}},
    {actAddRegItem, "actAddRegItem", str::kActAddRegItem, str::kActAddRegItemHint, {}},
    {actUndo, "actUndo", str::kActUndo, str::kActUndoHint, {}},
    {actCheckSource, "actCheckSource", str::kActCheckSource, str::kActCheckSourceHint, {}},
    {actActive, "actActive", str::kActActive, str::kActActiveHint, {}},
    {actProjectProperty,
     "actProjectProperty",
     str::kActProjectProperty,
     str::kActProjectPropertyHint,
     {kVkReturn, false, true}},
    {actAutomatic, "actAutomatic", str::kActAutomatic, str::kActAutomaticHint, {}},
    {actOrvaneProperty,
     "actOrvaneProperty",
     str::kActOrvaneProperty,
     str::kActOrvanePropertyHint,
     {}},
    {actHelp, "actHelp", str::kActHelp, str::kActHelpHint, {kVkF1}},
}};

// Menu commands without a shortcut; unlike an action they have no name either.
struct OtherEntry {
    int id;
    std::string_view caption, hint;
};
// The access commands appear twice with the same texts, because the main menu and the pop-up menu
// use separate ids for them. A changed text constant reaches both; a new command wanted in both
// places needs two rows.
const OtherEntry kOtherEntries[] = {
    {C1, str::kMenuClose, str::kMenuCloseHint},
    {OrvaneQ1, str::kMenuQuit, str::kMenuQuitHint},
    {mnuAccessItems, str::kMenuAccess, str::kMenuAccessHint},
    {mnuAccessRight, str::kMenuAccess, str::kMenuAccessHint},
    {mnuAccessSource, str::kMenuOpenSource, str::kMenuOpenSourceHint},
    {mnuAccessSourceRight, str::kMenuOpenSource, str::kMenuOpenSourceHint},
    {mnuAccessDestination, str::kMenuOpenDestination, str::kMenuOpenDestinationHint},
    {mnuAccessDestinationRight, str::kMenuOpenDestination, str::kMenuOpenDestinationHint},
    {mnuSelectProject, str::kMenuSelectProject, str::kMenuSelectProjectHint},
    {L2, str::kMenuClearLog, str::kMenuClearLogHint},
    {L1, str::kMenuRegisterAssociation, str::kMenuRegisterAssociationHint},
    {SearchforHelpOn1, str::kMenuEditorHelp, {}},
    {About1, str::kMenuAbout, {}},
    {mnuPreviewProject, str::kMenuPreviewProject, str::kMenuPreviewProjectHint},
    {mnuPreviewItems, str::kMenuPreviewItems, str::kMenuPreviewItemsHint},
    {mnuRestoreProject, str::kMenuRestoreProject, str::kMenuRestoreProjectHint},
};

// The tag has two meanings: a timing code where `timing` is true, a column where it is false.
// Check `timing` before using the tag.
const ItemButtonSpec kItemButtons[] = {
    {tlbExecAlways, 0, str::kTlbExecAlwaysHint, true},
    {tlbExecPerfect, 1, str::kTlbExecPerfectHint, true},
    {tlbExecRealtime, 2, str::kTlbExecRealtimeHint, true},
    {tlbExecNone, 3, str::kTlbExecNoneHint, true},
    {tlbSubFolder, kColSubFolder, str::kTlbSubFolderHint, false},
    {tlbSync, kColSynchronize, str::kTlbSyncHint, false},
    {tlbUseTable, kColUseTable, str::kTlbUseTableHint, false},
    {tlbCompress, kColCompression, str::kTlbCompressHint, false},
};

// mnuPreviewProject is the one button here that is not an action, so FindAction gives null for it;
// CommandHint finds its text.
const int kMainButtons[] = {actNewProject,    actSaveProject,
                            kSeparator,       actCopy,
                            actCut,           actPaste,
                            actDelete,        kSeparator,
                            actItemProperty,  kSeparator,
                            actAddSourceItem, actAddRegItem,
                            kSeparator,       actProjectProperty,
                            mnuPreviewProject, kSeparator,
                            actOrvaneProperty,
                            kSeparator,       actHelp};

// Leaves caption and hint empty, which stands for the texts that the tables hold under this id.
MenuEntry E(int id) {
    return {id, {}, {}, {}};
}
MenuEntry Sep() {
    return {kSeparator, {}, {}, {}};
}

} // namespace

std::span<const ActionSpec> Actions() {
    return kActions;
}

// A linear search. The pointer leads into the constant table and stays valid; it is null for
// separators, item buttons and menu entries that are not actions.
const ActionSpec* FindAction(int id) {
    for (const ActionSpec& a : kActions)
        if (a.id == id) return &a;
    return nullptr;
}

// Item tool buttons have no caption, so their ids give an empty text, just as unknown ids do.
std::string_view CommandCaption(int id) {
    if (const ActionSpec* a = FindAction(id)) return a->caption;
    for (const OtherEntry& e : kOtherEntries)
        if (e.id == id) return e.caption;
    return {};
}

// An empty result does not prove an unknown id: SearchforHelpOn1 and About1 are listed without a
// hint.
std::string_view CommandHint(int id) {
    if (const ActionSpec* a = FindAction(id)) return a->hint;
    for (const OtherEntry& e : kOtherEntries)
        if (e.id == id) return e.hint;
    for (const ItemButtonSpec& b : kItemButtons)
        if (b.id == id) return b.hint;
    return {};
}

std::string ShortcutText(const Shortcut& key) {
    // Without a key there is no text, even if ctrl or alt is set.
    if (!key.key) return {};
    std::string out;
    if (key.ctrl) out += "Ctrl+";
    if (key.alt) out += "Alt+";
    switch (key.key) {
    case kVkReturn:
        return out + "Enter";
    case kVkDelete:
        return out + "Del";
    case kVkF1:
        return out + "F1";
    default:
        // Works for letters and digits, whose virtual-key codes equal their ASCII codes: 'N' with
        // ctrl gives "Ctrl+N". Any other key needs a case of its own; F2, code 0x71, would come
        // out as "q".
        return out + static_cast<char>(key.key);
    }
}

const std::vector<MenuSpec>& MainMenu() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const std::vector<MenuSpec> menu = {
        {str::kMenuFile,
         {E(actNewProject), Sep(), E(actSaveProject), E(actSaveAs), Sep(), E(C1), E(OrvaneQ1)}},
        {str::kMenuItem,
         {E(actCopy), E(actCut), E(actPaste), E(actDelete), Sep(), E(actSelectAll), Sep(),
          MenuEntry{mnuAccessItems, {}, {}, {E(mnuAccessSource), E(mnuAccessDestination)}}, Sep(),
          E(actItemProperty)}},
        {str::kMenuProject,
         {E(actAddSourceItem), E(actAddRegItem), Sep(), E(actUndo), E(actCheckSource), Sep(),
          E(actActive), E(actProjectProperty), Sep(), E(mnuPreviewProject), E(mnuRestoreProject)}},
        {str::kMenuTool,
         {E(actAutomatic), E(mnuSelectProject), Sep(), E(L2), Sep(), E(L1), E(actOrvaneProperty)}},
        {str::kMenuHelp,
         {MenuEntry{actHelp, str::kMenuOrvaneHelp, {}, {}}, E(SearchforHelpOn1), Sep(), E(About1)}},
    };
    return menu;
}

const std::vector<MenuEntry>& ItemPopupMenu() {
    // The access submenu has ids of its own here; the other commands share theirs with the main
    // menu, apart from mnuPreviewItems, which only this menu has.
    static const std::vector<MenuEntry> menu = {
        E(actAddSourceItem),
        E(actAddRegItem),
        Sep(),
        E(actCopy),
        E(actCut),
        E(actPaste),
        E(actDelete),
        Sep(),
        E(actSelectAll),
        Sep(),
        MenuEntry{mnuAccessRight, {}, {}, {E(mnuAccessSourceRight), E(mnuAccessDestinationRight)}},
        Sep(),
        E(actItemProperty),
        Sep(),
        E(mnuPreviewItems)};
    return menu;
}

std::span<const int> MainToolButtons() {
    return kMainButtons;
}

std::span<const ItemButtonSpec> ItemToolButtons() {
    return kItemButtons;
}

// Fills the first "%s" and the first "%d", whichever comes first; later ones stay as text. "%s: %d
// items" with the name "a%d" and the count 3 gives "a%d: 3 items", since the inserted name goes
// straight to the output and is not scanned.
std::string FormatStatus(std::string_view text, std::string_view name, int count) {
    // One pass, so that a "%d" inside the name stays as it is.
    std::string out;
    bool nameDone = false, countDone = false;
    for (size_t i = 0; i < text.size(); ++i) {
        // A "%" at the very end has no letter after it and is copied like any other character.
        if (text[i] == '%' && i + 1 < text.size()) {
            if (text[i + 1] == 's' && !nameDone) {
                out += name;
                nameDone = true;
                ++i;
                continue;
            }
            if (text[i + 1] == 'd' && !countDone) {
                out += std::to_string(count);
                countDone = true;
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// With "D:\Backup", "docs" and the address "C:\a\memo.txt", a file row gives
// "D:\Backup\docs\memo.txt" and any other row "D:\Backup\docs".
std::string DestinationPathFor(const std::string& destination, const std::string& subFolder,
                               bool fileRow, const std::string& address) {
    auto withDelimiter = [](std::string p) {
        if (p.empty() || p.back() != '\\') p += '\\';
        return p;
    };
    std::string path = withDelimiter(destination) + subFolder;
    if (fileRow) {
        // The colon counts as a separator too, so "C:memo.txt" gives "memo.txt".
        size_t cut = address.find_last_of("\\:");
        // An empty sub-folder leaves the path ending in a backslash already; withDelimiter then
        // adds no second one.
        path = withDelimiter(path) + (cut == std::string::npos ? address : address.substr(cut + 1));
    } else if (!path.empty() && path.back() == '\\') {
        path.pop_back();
    }
    return path;
}

std::string SaveAsFileName(const std::string& chosen) {
    // The extension is what follows the last dot of the last name.
    size_t name = chosen.find_last_of("\\:");
    // A dot counts only after the last separator: "C:\my.dir\list" becomes "C:\my.dir\list.ovp",
    // while "a.b.txt" becomes "a.b.ovp".
    size_t dot = chosen.find_last_of('.');
    if (dot != std::string::npos && (name == std::string::npos || dot > name))
        return chosen.substr(0, dot) + ".ovp";
    return chosen + ".ovp";
}

// Calls the probe once for each line, with the text as given. Missing paths are left out and
// duplicates stay, so the result can be shorter than the input and its indexes need not match the
// lines.
TQItems ItemsFromPaths(const NewItemInput& in, bool dropped, const PathProbe& probe) {
    TQItems out;
    for (const std::string& line : in.lines) {
        PathKind kind = probe(line);
        if (kind == PathKind::Missing) continue;
        TQItem item;
        item.Timing = static_cast<uint8_t>(in.timing);
        item.Synchronize = in.synchronize;
        item.Compression = in.compress;
        if (kind == PathKind::Folder) {
            item.Category = kCategoryFolder;
            item.Address = line;
            if (!dropped && (item.Address.empty() || item.Address.back() != '\\'))
                item.Address += '\\';
            // The search settings and the table flag are copied for folders only; a file item
            // keeps the defaults of TQItem for them.
            item.SubFolder = in.subFolder;
            item.FileMask = in.fileMask;
            item.ExcludeMask = in.excludeMask;
            item.UseTable = in.useTable;
            // Takes the line as given, not the Address that may just have gained a backslash.
            item.DestinationSubFolder = DefaultSubFolder(line, true);
        } else {
            item.Category = kCategoryFile;
            item.Address = line;
            if (!dropped && !item.Address.empty() && item.Address.back() == '\\')
                item.Address.pop_back();
            item.DestinationSubFolder = DefaultSubFolder(line, false);
        }
        out.push_back(std::move(item));
    }
    return out;
}

// Uses only the timing, the key and the file name; the wizard's other answers are ignored. The
// name of the .reg file goes into DestinationSubFolder.
TQItem RegistryItemFrom(const NewItemInput& in) {
    TQItem item;
    item.Category = kCategoryRegistry;
    item.Timing = static_cast<uint8_t>(in.timing);
    item.Address = in.regKey;
    item.DestinationSubFolder = in.regFile;
    return item;
}

} // namespace orv::editor
