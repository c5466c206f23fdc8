/*
 * Turns a line file's bytes into separate lines and back, leaving the choice of encoding to the
 * shared text helpers.
 */
#include "engine/table/text_lines.h"

#include "common/text.h"

namespace orv::table {

std::optional<std::string> EncodeCp932Exactly(std::string_view utf8) {
    return Utf8ToCp932Exactly(utf8);
}

std::vector<std::string> DecodeLineFile(std::string_view bytes) {
    const std::string text = DecodeSharedText(bytes);
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        if (end > pos) lines.emplace_back(text, pos, end - pos);
        // In "a\r\nb" end moves from 1 to 2, so pos becomes 3 and the pair counts as one break.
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
    return EncodeSharedText(text_);
}

} // namespace orv::table
