#pragma once
// What the add-item wizard hands the editor is editor::NewItemInput (editor/editor_commands.h),
// which the editor turns into items by the creation rules there. Portable.

#include "editor/editor_commands.h"

#include <string>
#include <vector>

namespace orv {

// The lines of a multi-line edit's text (CR LF, LF or CR ends a line); a last empty line
// after a final line end is no line.
std::vector<std::string> TextLines(const std::string& text);

} // namespace orv
