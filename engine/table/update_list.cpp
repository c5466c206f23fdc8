#include "engine/table/update_list.h"

#include "common/file_io.h"
#include "engine/table/text_lines.h"

#include <iterator>

namespace orv {

void UpdateList::Parse(std::string_view bytes) {
    Clear();
    modified_ = false;
    // Lines are normally in order already, which the hint makes cheap.
    for (std::string& line : table::DecodeLineFile(bytes))
        lines_.emplace_hint(lines_.end(), std::move(line));
}

std::string UpdateList::Serialize() const {
    table::LineFileWriter out;
    for (const std::string& line : lines_)
        out.Add(line);
    return out.Finish();
}

int UpdateList::Load(const std::string& path) {
    std::string bytes;
    if (int err = io::ReadWholeFile(path, bytes)) {
        Parse({});
        return io::IsNotFoundError(err) ? 0 : err;
    }
    Parse(bytes);
    return 0;
}

int UpdateList::Save(const std::string& path) {
    if (int err = io::ReplaceFileAtomically(path, Serialize())) return err;
    modified_ = false;
    return 0;
}

bool UpdateList::Add(std::string_view line) {
    if (line.empty() || line.find_first_of("\r\n") != std::string_view::npos) return false;
    bool added = lines_.emplace(line).second;
    modified_ |= added;
    return added;
}

bool UpdateList::Add(std::string_view address, std::string_view path) {
    return Add(MakeUpdateLine(address, path));
}

bool UpdateList::Erase(std::string_view line) {
    auto it = lines_.find(line);
    if (it == lines_.end()) return false;
    lines_.erase(it);
    modified_ = true;
    return true;
}

std::pair<UpdateList::Lines::iterator, UpdateList::Lines::iterator>
UpdateList::LinesOf(std::string_view address) {
    // Lines starting with the address and "=" (without regard to case) are a contiguous run
    // in this order, and for an address without "=" they are exactly the lines of it.
    auto first = lines_.lower_bound(std::string(address) + "=");
    auto last = first;
    while (last != lines_.end()) {
        size_t eq = last->find('=');
        if (eq == std::string::npos ||
            !EqualsNoCase(std::string_view(*last).substr(0, eq), address))
            break;
        ++last;
    }
    return {first, last};
}

size_t UpdateList::EraseAddress(std::string_view address) {
    auto [first, last] = LinesOf(address);
    auto count = static_cast<size_t>(std::distance(first, last));
    lines_.erase(first, last);
    modified_ |= count > 0;
    return count;
}

std::vector<std::string> UpdateList::TakeFilesOf(std::string_view address) {
    auto [first, last] = LinesOf(address);
    std::vector<std::string> files;
    for (auto it = first; it != last; ++it)
        files.push_back(it->substr(it->find('=') + 1));
    lines_.erase(first, last);
    modified_ |= !files.empty();
    return files;
}

void UpdateList::Clear() {
    modified_ |= !lines_.empty();
    lines_.clear();
}

std::optional<std::pair<std::string, std::string>> SplitUpdateLine(std::string_view line) {
    size_t eq = line.find('=');
    if (eq == std::string_view::npos) return std::nullopt;
    return std::pair{std::string(line.substr(0, eq)), std::string(line.substr(eq + 1))};
}

std::string MakeUpdateLine(std::string_view address, std::string_view path) {
    std::string line(address);
    line += '=';
    line += path;
    return line;
}

} // namespace orv
