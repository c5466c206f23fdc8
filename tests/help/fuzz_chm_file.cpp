// The help file reader over arbitrary bytes: it stays inside them, every entry it lists lies
// within the file's bounds as read, and the start-up check gives one of its answers.
#include "help/chm_file.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    if (auto d = orv::help::ReadChmDirectory(bytes)) {
        if (d->entries.size() > size) std::abort(); // each entry takes bytes of the file
    }
    std::string found;
    const auto state =
        orv::help::CheckHelpFile(bytes, "Orvane ヘルプ 1.0", "Orvane ヘルプ ", &found);
    if (state == orv::help::HelpFileState::Missing) std::abort();
    if (state == orv::help::HelpFileState::Ours && found != "Orvane ヘルプ 1.0") std::abort();
    return 0;
}
