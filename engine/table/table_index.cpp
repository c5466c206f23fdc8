/*
 * Turns the index file's lines into a look-up from folder to offset text, and back into lines.
 * Offsets stay text here, so a malformed one survives a rewrite unchanged; ParseTableOffset judges
 * it only when a caller needs the number. A line dropped by Parse is also missing from the next
 * Serialize.
 */
#include "engine/table/table_index.h"

#include "engine/table/text_lines.h"

#include <limits>

namespace orv::table {

TableIndex TableIndex::Parse(std::string_view bytes) {
    TableIndex index;
    for (std::string& line : DecodeLineFile(bytes)) {
        // Splits at the last "=", since a folder name may hold one: C:\a=b=33 gives C:\a=b and 33.
        size_t eq = line.rfind('=');
        if (eq == std::string::npos) continue;
        index.lines_.emplace(line.substr(0, eq), line.substr(eq + 1));
    }
    return index;
}

std::string TableIndex::Serialize() const {
    LineFileWriter out;
    for (const auto& [folder, offset] : lines_)
        out.Add(std::string(folder).append(1, '=').append(offset));
    return out.Finish();
}

const std::string* TableIndex::Find(std::string_view folder) const {
    auto it = lines_.find(folder);
    return it == lines_.end() ? nullptr : &it->second;
}

void TableIndex::Set(std::string_view folder, std::string offset) {
    auto it = lines_.find(folder);
    if (it == lines_.end())
        lines_.emplace(std::string(folder), std::move(offset));
    else
        it->second = std::move(offset);
}

bool TableIndex::Erase(std::string_view folder) {
    auto it = lines_.find(folder);
    if (it == lines_.end()) return false;
    lines_.erase(it);
    return true;
}

std::optional<int64_t> ParseTableOffset(std::string_view text) {
    size_t b = text.find_first_not_of(" \t");
    if (b == std::string_view::npos) return std::nullopt;
    size_t e = text.find_last_not_of(" \t");
    text = text.substr(b, e - b + 1);
    bool negative = false;
    if (text.front() == '+' || text.front() == '-') {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        int digit = c - '0';
        // Stays at the largest value instead of overflowing, and a later Seek refuses that as past
        // the end. With value 922337203685477580 a digit 7 still fits and 8 does not.
        value = value > (kMax - digit) / 10 ? kMax : value * 10 + digit;
    }
    if (negative) return value == 0 ? 0 : -1;
    return value;
}

} // namespace orv::table
