#pragma once
// Reads what the start-up check needs from a compiled help file: its directory and the title
// in its uncompressed "#SYSTEM" file. Portable and bounds-checked: the file is outside input.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::help {

struct ChmEntry {
    std::string name; // "/index.htm", "/#SYSTEM", ...
    uint64_t section = 0;
    uint64_t offset = 0;
    uint64_t length = 0;
};

struct ChmDirectory {
    uint64_t contentOffset = 0; // where section 0 begins
    std::vector<ChmEntry> entries;
    const ChmEntry* Find(std::string_view name) const;
};

// nullopt when `bytes` is not a readable ITSF file.
std::optional<ChmDirectory> ReadChmDirectory(std::string_view bytes);
// The title (code 3 of "#SYSTEM"), decoded from code page 932 to UTF-8; nullopt when the file
// or its "#SYSTEM" cannot be read or holds no title.
std::optional<std::string> ReadChmTitle(std::string_view bytes);

enum class HelpFileState { Ours, Missing, Foreign, OtherVersion };
// The rule of the start-up check: `bytes` of the help file (nullopt: it does not exist) against
// the title this program expects; `found` gets the title that was read, if any.
HelpFileState CheckHelpFile(const std::optional<std::string>& bytes, std::string_view expected,
                            std::string_view titlePrefix, std::string* found = nullptr);

} // namespace orv::help
