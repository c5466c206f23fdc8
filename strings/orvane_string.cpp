/*
 * Turns numeric codes into display texts and fills the "%s" places of a text. An unknown code
 * gives an empty view, or no value for an end code, which callers can tell from a real text.
 */
#include "strings/orvane_string.h"

namespace orv::str {

std::string_view CategoryName(int category) {
    switch (category) {
    case 0:
        return kCategoryFile;
    case 1:
        return kCategoryFolder;
    case 2:
        return kCategoryRegistry;
    default:
        return {};
    }
}

std::string_view TimingName(int timing) {
    switch (timing) {
    case 0:
        return kTimingAlways;
    case 1:
        return kTimingCompleteOnly;
    case 2:
        return kTimingRealtime;
    case 3:
        return kTimingNever;
    default:
        return {};
    }
}

// A text without "%s" comes back unchanged.
std::string Format1(std::string_view text, std::string_view arg) {
    std::string out(text);
    size_t p = out.find("%s");
    if (p != std::string::npos) out.replace(p, 2, arg);
    return out;
}

// Searches only the original text, not the output: "%s/%s" with the arguments "%s" and "b" gives
// "%s/b". Surplus arguments are dropped.
std::string FormatAll(std::string_view text, std::initializer_list<std::string_view> args) {
    std::string out;
    auto arg = args.begin();
    size_t from = 0;
    for (size_t p; arg != args.end() && (p = text.find("%s", from)) != std::string_view::npos;
         ++arg) {
        out.append(text.substr(from, p - from));
        out.append(*arg); // an argument's own "%s" is not replaced again
        from = p + 2;
    }
    // Copies the rest, with any "%s" left unfilled; when the last one ended the text, from equals
    // its size and substr gives an empty view.
    out.append(text.substr(from));
    return out;
}

std::optional<std::string_view> EndCodeReason(int endCode) {
    switch (endCode) {
    case 1:
        return kLogEndProjectNotFound;
    case 2:
        return kLogEndDestinationLabel;
    case 3:
        return kLogEndHistoryLabel;
    case 99:
        return kLogEndCancelled;
    case 999:
        return kLogEndFailure;
    default:
        return std::nullopt;
    }
}

std::string_view RunModeName(int mode) {
    switch (mode) {
    case 0:
        return kRunModeStandard;
    case 1:
        return kRunModeComplete;
    case 2:
        return kRunModeRealtime;
    default:
        return {};
    }
}

} // namespace orv::str
