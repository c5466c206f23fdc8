/*
 * Turns version numbers into the lines of the version box and the fields of the update entry,
 * without touching files or the registry.
 */
#include "resident/version_box.h"

#include "res/version.h"
#include "strings/orvane_string.h"

namespace orv {

std::string VersionText(const FileVersion& v) {
    return std::to_string(v.major) + "." + std::to_string(v.minor) + "." + std::to_string(v.patch);
}

FileVersion BuiltVersion() {
    return {ORV_VERSION_MAJOR, ORV_VERSION_MINOR, ORV_VERSION_PATCH, ORV_VERSION_BUILD};
}

namespace {
// Two placeholders are filled in turn: the inner call puts in the version, such as "1.0.0", and
// the outer one the build.
std::string VersionLine(std::string_view text, const FileVersion& v) {
    return str::Format1(str::Format1(text, VersionText(v)), std::to_string(v.build));
}
} // namespace

VersionBoxTexts MakeVersionBoxTexts(const FileVersion& resident,
                                    const std::optional<FileVersion>& engine) {
    VersionBoxTexts t;
    t.caption = str::kVersionBoxCaption;
    t.product = str::kVersionBoxProduct;
    t.resident = VersionLine(str::kVersionBoxResident, resident);
    // An engine without a readable version gets a text of its own instead of a line of zeros.
    t.engine = engine ? VersionLine(str::kVersionBoxEngine, *engine)
                      : std::string(str::kVersionBoxEngineMissing);
    t.copyright = str::kCopyright;
    return t;
}

UpdateEntry MakeUpdateEntry(const FileVersion& resident, const std::string& programFile) {
    return {ORV_PRODUCT_NAME, resident.build, programFile};
}

} // namespace orv
