#pragma once
// The one form of temporary file the programs make. Every file rewritten atomically and every
// copy the engine makes first lands in a temporary "~<process>-<sequence>.~orvtmp" (lower-case
// hexadecimal without leading zeros) in the target's folder, created exclusively, and then
// replaces the target. Only names of exactly this form are temporaries: a user's own file that
// merely ends in ".~orvtmp" is not one. A temporary whose process has ended is a leftover of a
// killed run, and whoever writes in its folder next removes it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

inline constexpr std::string_view kTemporarySuffix = ".~orvtmp";

std::string TemporaryName(uint32_t process, uint32_t sequence);
// The process that made the temporary named by `name` (a file name, or the last name of a
// path), or nothing when the name is not of the temporary form.
std::optional<uint32_t> TemporaryOwner(std::string_view name);
std::optional<uint32_t> TemporaryOwner(std::u16string_view name);
inline bool IsTemporaryName(std::string_view name) {
    return TemporaryOwner(name).has_value();
}
inline bool IsTemporaryName(std::u16string_view name) {
    return TemporaryOwner(name).has_value();
}
// A sequence number no other temporary of this process has had.
uint32_t NextTemporarySequence();

} // namespace orv
