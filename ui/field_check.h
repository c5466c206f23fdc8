#pragma once
// What a dialog checks in its fields at OK, as plain text rules (portable, tested natively):
// whole numbers within a range, texts that must not be empty and file masks that cannot
// match what their writer meant. Each check gives the message that names the field, or an
// empty text when the field is fine.

#include <optional>
#include <string>
#include <string_view>

namespace orv::ui {

// A field's name as its label shows it: "履歴の最大数(&M):" gives "履歴の最大数".
std::string FieldName(std::string_view labelCaption);

// The number a field's text holds: optional blanks around an optional "-" and decimal digits,
// nothing else; none for an empty text, other characters or a number beyond 64 bits.
std::optional<long long> ParseWholeNumber(std::string_view text);
// Whether `text` may go into a number field as typed or pasted: digits only, and a leading
// "-" where the field takes negative values.
bool IsNumberInput(std::string_view text, bool negative);

// The message for a number field whose text is no whole number in [minimum, maximum].
std::string NumberProblem(std::string_view field, std::string_view text, long long minimum,
                          long long maximum);
// The message for a required field left empty (blanks only count as empty).
std::string RequiredProblem(std::string_view field, std::string_view text);

// The masks of a folder item are separated by blanks. A mask that uses ";" or "," as the
// separator, holds a character no file name has, or "[" "]" (taken literally, not as a
// range) most likely matches nothing its writer meant: the message asks whether to keep it.
std::string MaskProblem(std::string_view field, std::string_view masks);

} // namespace orv::ui
