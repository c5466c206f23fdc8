#include "ui/field_check.h"

#include "strings/orvane_string.h"

#include <cstdint>
#include <limits>

namespace orv::ui {

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

std::string_view Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return s;
}

} // namespace

std::string FieldName(std::string_view caption) {
    std::string out;
    for (size_t i = 0; i < caption.size(); ++i) {
        // "(&X)" goes whole; a lone "&" marks the next character.
        if (caption[i] == '(' && i + 3 < caption.size() && caption[i + 1] == '&' &&
            caption[i + 3] == ')') {
            i += 3;
            continue;
        }
        if (caption[i] == '&') {
            if (i + 1 < caption.size() && caption[i + 1] == '&') out += '&', ++i;
            continue;
        }
        out += caption[i];
    }
    for (std::string_view colon : {":", "："})
        if (out.size() >= colon.size() && out.compare(out.size() - colon.size(), colon.size(),
                                                      colon) == 0)
            out.erase(out.size() - colon.size());
    return std::string(Trim(out));
}

std::optional<long long> ParseWholeNumber(std::string_view text) {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '-' || text.front() == '+')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) return std::nullopt;
    unsigned long long value = 0;
    const unsigned long long limit =
        static_cast<unsigned long long>(std::numeric_limits<long long>::max()) + (negative ? 1 : 0);
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const unsigned digit = static_cast<unsigned>(c - '0');
        if (value > (limit - digit) / 10) return std::nullopt;
        value = value * 10 + digit;
    }
    if (negative) return value == limit ? std::numeric_limits<long long>::min()
                                        : -static_cast<long long>(value);
    return static_cast<long long>(value);
}

bool IsNumberInput(std::string_view text, bool negative) {
    if (negative && !text.empty() && text.front() == '-') text.remove_prefix(1);
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

std::string NumberProblem(std::string_view field, std::string_view text, long long minimum,
                          long long maximum) {
    const std::optional<long long> v = ParseWholeNumber(text);
    if (v && *v >= minimum && *v <= maximum) return {};
    return str::FormatAll(str::kFieldNumberRange,
                          {field, std::to_string(minimum), std::to_string(maximum)});
}

std::string RequiredProblem(std::string_view field, std::string_view text) {
    if (!Trim(text).empty()) return {};
    return str::Format1(str::kFieldRequired, field);
}

std::string MaskProblem(std::string_view field, std::string_view masks) {
    const std::string written(Trim(masks));
    if (written.find_first_of(";,") != std::string::npos)
        return str::FormatAll(str::kFieldMaskSemicolon, {field, written});
    if (written.find_first_of("\"<>|") != std::string::npos)
        return str::FormatAll(str::kFieldMaskBadCharacter, {field, written});
    if (written.find_first_of("[]") != std::string::npos)
        return str::FormatAll(str::kFieldMaskBracket, {field, written});
    return {};
}

} // namespace orv::ui
