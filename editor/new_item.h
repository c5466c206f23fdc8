#pragma once
// What the add-item wizard collects, and the items made from it. Portable: the wizard window
// is Win32 glue around this; the editor places the items made here into its list.

#include "project/project_records.h"

#include <functional>
#include <string>
#include <vector>

namespace orv {

// The wizard's controls as the editor reads them when it closes with OK.
struct NewItemInput {
    std::vector<std::string> paths; // the lines of the path box, in order
    int timing = kTimingAlways;     // the index chosen in the timing list
    bool subFolder = false;
    bool synchronize = true;
    bool useTable = false;
    bool compress = false;
    std::string fileMask = "*.*";
    std::string excludeMask;
    std::string regKey = "HKEY_CURRENT_USER\\Software";
    std::string regFile = "HKCU_Software.reg";
};

// What a line names on disk.
enum class PathKind { Missing, File, Folder };

// What `path` names on disk now.
PathKind ProbePath(const std::string& path);

struct NewItemRules {
    std::function<PathKind(const std::string&)> probe = ProbePath;
    // The destination sub-folder a new item gets from its path (the item rows' rule).
    std::function<std::string(const std::string& path, bool isFolder)> defaultSubFolder;
};

// One item per line that names an existing folder or file, in line order; other lines (empty,
// missing, a pattern) are skipped without a word. Typed or chosen paths are made uniform (a
// folder gets one trailing "\", a file loses one); `dropped` names keep the text they came
// with. Duplicates are left to the placement into the list, which drops them.
std::vector<TQItem> ItemsFromPaths(const NewItemInput& input, bool dropped,
                                   const NewItemRules& rules);

// The one registry item of the registry page: key and file name as typed, unchecked.
TQItem RegistryItemFrom(const NewItemInput& input);

// The lines of a multi-line edit's text (CR LF, LF or CR ends a line); a last empty line
// after a final line end is no line.
std::vector<std::string> TextLines(const std::string& text);

} // namespace orv
