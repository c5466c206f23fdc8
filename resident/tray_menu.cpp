/*
 * Decides from the administrator's settings which tray entries exist and lists them as flat rows
 * in display order. The predicates read the settings alone; TrayMenuRows turns two of them into
 * flags and runs once from top to bottom, each helper call adding one row or none. A submenu is a
 * begin row, its items and an end row, so the order of the pushes is the structure of the menu.
 */
#include "resident/tray_menu.h"

#include "strings/orvane_string.h"

namespace orv {

bool SettingsRestricted(const TQOrvaneProperty& s) {
    return s.AdminMode && s.AdminDisabledSetting;
}

bool ExecuteRestricted(const TQOrvaneProperty& s) {
    return s.AdminMode && s.AdminDisabledExecute;
}

bool TrayIconShown(const TQOrvaneProperty& s) {
    return !(s.AdminMode && s.AdminDisabledTaskTray);
}

std::vector<TrayMenuRow> TrayMenuRows(const TQOrvaneProperty& s,
                                      const std::vector<std::string>& projects,
                                      bool heldRemovals) {
    using K = TrayMenuRow::Kind;
    const bool settings = !SettingsRestricted(s);
    const bool execute = !ExecuteRestricted(s);
    std::vector<TrayMenuRow> rows;
    auto item = [&](bool shown, std::string_view name, unsigned cmd, std::string_view caption,
                    int image) {
        if (shown) rows.push_back({K::Item, name, cmd, caption, image});
    };
    auto separator = [&](bool shown, std::string_view name) {
        if (shown) rows.push_back({K::Separator, name});
    };
    item(settings, "mnuProjectEditor", kCmdProjectEditor, str::kMnuProjectEditor, 0);
    // The last row is the editor's only under the condition that pushed it; without the test,
    // back() would be called on an empty vector.
    if (settings) rows.back().isDefault = true;
    separator(settings, "N2");
    item(settings, "mnuAutomatic", kCmdAutomatic, str::kMnuAutomatic, -1);
    if (settings) rows.back().checked = s.Automatic;
    item(execute, "mnuSelectProject", kCmdSelectProject, str::kMnuSelectProject, 5);
    item(execute && heldRemovals, "mnuHeldRemovals", kCmdHeldRemovals, str::kMnuHeldRemovals, -1);
    separator(settings, "N3");
    item(settings, "mnuAdminMode", kCmdAdminMode, str::kMnuAdminMode, 3);
    item(settings, "mnuOrvanePorperty", kCmdOrvanePorperty, str::kMnuOrvanePorperty, 1);
    item(true, "mnuDisplayLog", kCmdDisplayLog, str::kMnuDisplayLog, 4);
    if (settings && execute && !projects.empty()) {
        rows.push_back({K::SubmenuBegin, "mnuRestore", 0, str::kMnuRestore, -1});
        // Ids run from 1000 to 1999, so positions 0 to 999 get a row, while position 1000 would
        // need id 2000 and is left out. A row's id less kCmdRestoreFirst is its position in
        // `projects`.
        for (size_t i = 0; i < projects.size() && kCmdRestoreFirst + i <= kCmdRestoreLast; ++i)
            rows.push_back({K::Item, "mnuRestoreProject", static_cast<unsigned>(kCmdRestoreFirst + i),
                            projects[i], -1});
        rows.push_back({K::SubmenuEnd, "mnuRestore"});
    }
    separator(true, "N4");
    rows.push_back({K::SubmenuBegin, "Help1", 0, str::kMnuHelp, 6});
    item(true, "OrvaneH1", kCmdOrvaneHelp, str::kMnuOrvaneHelp, 7);
    item(true, "T1", kCmdTrayIconHelp, str::kMnuTrayIconHelp, -1);
    separator(true, "N5");
    item(true, "mnuAbout", kCmdAbout, str::kMnuAbout, -1);
    rows.push_back({K::SubmenuEnd, "Help1"});
    separator(execute, "N1");
    item(execute, "mnuTerminate", kCmdTerminate, str::kMnuTerminate, 2);
    return rows;
}

} // namespace orv
