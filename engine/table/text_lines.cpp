#include "engine/table/text_lines.h"

#include "common/text.h"

namespace orv::table {
namespace {
constexpr std::string_view kBom = "\xEF\xBB\xBF";
}

std::optional<std::string> EncodeCp932Exactly(std::string_view utf8) {
    std::optional<std::string> bytes = Utf8ToCp932Escaped(utf8);
    if (bytes && Cp932ToUtf8Escaped(*bytes) != utf8) return std::nullopt;
    return bytes;
}

std::vector<std::string> DecodeLineFile(std::string_view bytes) {
    std::string text;
    if (bytes.substr(0, kBom.size()) == kBom) {
        // Bytes after a mark that are not UTF-8 are kept as code page 932 rather than lost.
        std::string_view body = bytes.substr(kBom.size());
        text = IsValidUtf8(body) ? std::string(body) : Cp932ToUtf8Escaped(body);
    } else {
        text = Cp932ToUtf8Escaped(bytes);
    }
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        if (end > pos) lines.emplace_back(text, pos, end - pos);
        if (end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ++end;
        pos = end + 1;
    }
    return lines;
}

void LineFileWriter::Add(std::string_view line) {
    text_ += line;
    text_ += "\r\n";
}

std::string LineFileWriter::Finish() const {
    // Code page 932 text that begins with the mark's bytes would read back as UTF-8.
    if (auto cp = EncodeCp932Exactly(text_); cp && cp->compare(0, kBom.size(), kBom) != 0)
        return *cp;
    return std::string(kBom) + text_;
}

} // namespace orv::table
