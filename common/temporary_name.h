#pragma once
// The one form of temporary file the programs make. Every file rewritten atomically and every
// copy the engine makes first lands in a temporary "~<process>-<started>-<sequence>.~orvtmp"
// (lower-case hexadecimal without leading zeros) in the target's folder, created exclusively,
// and then replaces the target. <started> is a stamp of the moment the process began: process
// ids come back within seconds (under Wine in particular), so the id alone does not tell
// whether the process that made the file still runs. Earlier builds wrote the same form
// without the stamp, "~<process>-<sequence>.~orvtmp"; it is still recognised. Only names of
// exactly these forms are temporaries: a user's own file that merely ends in ".~orvtmp" is
// not one. A temporary whose process has ended is a leftover of a killed run, and whoever
// writes in its folder next removes it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

inline constexpr std::string_view kTemporarySuffix = ".~orvtmp";

// Who made a temporary: the process id and, in the current form, the stamp of its start.
struct TemporaryTag {
    uint32_t process = 0;
    std::optional<uint32_t> started;
};

std::string TemporaryName(uint32_t process, uint32_t started, uint32_t sequence);
// The earlier form, without the start stamp.
std::string TemporaryName(uint32_t process, uint32_t sequence);
// The maker of the temporary named by `name` (a file name, or the last name of a path), or
// nothing when the name is not of a temporary form.
std::optional<TemporaryTag> TemporaryTagOf(std::string_view name);
std::optional<TemporaryTag> TemporaryTagOf(std::u16string_view name);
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
