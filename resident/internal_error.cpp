/*
 * Fills the internal-error text with the code in decimal, then the message.
 */
#include "resident/internal_error.h"

#include "strings/orvane_string.h"

namespace orv {

std::string InternalErrorText(int code, const std::string& message) {
    return str::FormatAll(str::kInternalErrorText, {std::to_string(code), message});
}

} // namespace orv
