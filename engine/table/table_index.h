#pragma once
// The table index file (".tat"): one line per cached folder, "folder=offset", where offset is
// the decimal byte offset of the folder's block in the table file. Held sorted by folder
// without regard to case (NoCaseLess), one line per folder (the first one read is kept).
//
// A line is split at its last "=" (an offset never holds one, a folder may); a line without
// "=" is ignored and not written back. The offset text is kept as read: it is judged only when
// its folder is looked up (ParseTableOffset).

#include "common/compare.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace orv::table {

class TableIndex {
public:
    using Lines = std::map<std::string, std::string, NoCaseLess>; // folder -> offset text

    static TableIndex Parse(std::string_view bytes);
    std::string Serialize() const;

    // The offset text of the folder's line; nullptr when it has none.
    const std::string* Find(std::string_view folder) const;
    // Adds the line, or replaces the offset of the folder's line (keeping the folder as held).
    void Set(std::string_view folder, std::string offset);
    bool Erase(std::string_view folder);
    const Lines& lines() const { return lines_; }

private:
    Lines lines_;
};

// Decimal with an optional sign and blanks around it. A number too large for 64 bits gives
// INT64_MAX (past the end of any file), a negative one -1 (no block there either).
std::optional<int64_t> ParseTableOffset(std::string_view text);

} // namespace orv::table
