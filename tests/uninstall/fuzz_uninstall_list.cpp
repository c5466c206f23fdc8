// The uninstaller's collection over an arbitrary project list, on a file system where every
// path is a project file: whatever the list says, only Orvane's own names in the program
// folder and listed project files with their companions are collected, sorted, each once.
#include "uninstall/uninstall_plan.h"

#include "common/compare.h"
#include "common/paths.h"
#include "common/text.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace orv;
    const std::string list(reinterpret_cast<const char*>(data), size);
    const std::string folder = "C:\\Orvane\\";
    uninstall::FileView fs;
    fs.isPlainFile = [](const std::string&) { return true; };
    fs.read = [&](const std::string& p) -> std::optional<std::string> {
        if (EqualsNoCase(p, folder + "_orvane.prj")) return list;
        return std::string("[Project]\r\n");
    };
    const std::string text = DecodeSharedText(list);
    const uninstall::Collected c = uninstall::CollectDeletions(fs, folder, uninstall::kAllChoices);
    for (size_t i = 1; i < c.paths.size(); ++i)
        if (CompareNoCase(c.paths[i - 1], c.paths[i]) >= 0) std::abort();
    for (const std::string& p : c.paths) {
        bool own = false;
        for (auto n : uninstall::kProgramFileNames)
            own = own || EqualsNoCase(p, folder + std::string(n));
        for (auto n : uninstall::kSettingsFileNames)
            own = own || EqualsNoCase(p, folder + std::string(n));
        // The entry itself or a companion: its path without the extension is in the list.
        const std::string base = p.substr(0, p.size() - ExtractFileExt(p).size());
        const bool listed = text.find(base) != std::string::npos;
        if (!own && !listed) std::abort();
        if (p.size() < 3 || HasTrailingDelimiter(p)) std::abort();
    }
    return 0;
}
