#include "engine/table/update_list.h"

#include "common/file_io.h"
#include "common/text.h"
#include "engine/table/text_lines.h"

#include <functional>
#include <iterator>
#include <optional>

namespace orv {

void UpdateList::Parse(std::string_view bytes) {
    Clear();
    modified_ = false;
    // Line by line, so that reading a long list never holds it twice. Code page 932 has no
    // CR or LF inside a character, so the lines split the same before or after decoding.
    bool utf8 = false;
    if (bytes.substr(0, kUtf8Bom.size()) == kUtf8Bom) {
        bytes.remove_prefix(kUtf8Bom.size());
        utf8 = IsValidUtf8(bytes);
    }
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", pos);
        if (end == std::string_view::npos) end = bytes.size();
        if (end > pos) {
            const std::string_view raw = bytes.substr(pos, end - pos);
            // Lines are normally in order already, which appends.
            if (utf8)
                lines_.insert(raw);
            else
                lines_.insert(Cp932ToUtf8Escaped(raw));
        }
        pos = end + 1;
    }
}

namespace {

// Feeds `put` the file's bytes in pieces of a few dozen KiB: code page 932 when every line has
// that form, else UTF-8 after a byte-order mark.
int WriteLines(const SortedLines& lines, const std::function<int(std::string_view)>& put) {
    bool cp932 = true;
    bool first = true;
    for (const std::string& line : lines) {
        std::optional<std::string> bytes = table::EncodeCp932Exactly(line);
        if (!bytes || (first && bytes->compare(0, kUtf8Bom.size(), kUtf8Bom) == 0)) {
            cp932 = false;
            break;
        }
        first = false;
    }
    constexpr size_t kPiece = size_t{64} * 1024;
    std::string out;
    out.reserve(kPiece + 4096);
    if (!cp932) out.assign(kUtf8Bom);
    for (const std::string& line : lines) {
        if (cp932)
            out += *table::EncodeCp932Exactly(line);
        else
            out += line;
        out += "\r\n";
        if (out.size() >= kPiece) {
            if (int err = put(out)) return err;
            out.clear();
        }
    }
    return out.empty() ? 0 : put(out);
}

} // namespace

std::string UpdateList::Serialize() const {
    std::string bytes;
    WriteLines(lines_, [&](std::string_view piece) {
        bytes += piece;
        return 0;
    });
    return bytes;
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
    // Written as it is encoded: a list of a whole disk is never held twice.
    if (int err = io::ReplaceFileAtomicallyWith(
            path, [&](const std::function<int(std::string_view)>& put) {
                return WriteLines(lines_, put);
            }))
        return err;
    modified_ = false;
    return 0;
}

bool UpdateList::Add(std::string_view line) {
    if (line.empty() || line.find_first_of("\r\n") != std::string_view::npos) return false;
    bool added = lines_.insert(line);
    modified_ |= added;
    return added;
}

bool UpdateList::Add(std::string_view address, std::string_view path) {
    return Add(MakeUpdateLine(address, path));
}

bool UpdateList::Erase(std::string_view line) {
    if (!lines_.erase(line)) return false;
    modified_ = true;
    return true;
}

namespace {

// True for a line of the address (which holds no "="), compared without regard to case.
bool IsLineOf(std::string_view line, std::string_view address) {
    const size_t eq = line.find('=');
    return eq != std::string_view::npos && EqualsNoCase(line.substr(0, eq), address);
}

} // namespace

size_t UpdateList::EraseAddress(std::string_view address) {
    const size_t count = lines_.Filter([&](const std::string& l) { return !IsLineOf(l, address); });
    modified_ |= count > 0;
    return count;
}

std::vector<std::string> UpdateList::TakeFilesOf(std::string_view address) {
    std::vector<std::string> files;
    lines_.Filter([&](const std::string& l) {
        if (!IsLineOf(l, address)) return true;
        files.push_back(l.substr(l.find('=') + 1));
        return false;
    });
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
