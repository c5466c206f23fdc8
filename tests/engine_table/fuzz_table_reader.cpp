// Table and index files from arbitrary bytes, held in memory. The input is the table's bytes, then
// the separator "\0TAT\0", then the index's bytes (no separator: the index is empty).
//
// For every folder the index names, and one it does not, the run does what the engine does:
// read, and build when reading finds nothing. Beyond not crashing or hanging it checks that
// - an offset that is not a number throws from both calls and changes neither file;
// - after building, the folder reads back, and a fresh listing reads back as built;
// - building never loses another folder that could be read before (appending, or rewriting
//   the table as UTF-8, keeps every readable block).
#include "engine/table/table_file.h"
#include "engine/table/table_index.h"

#include <cstdint>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

struct Outcome {
    bool threw = false;
    bool found = false;
    std::vector<std::string> files;
};

orv::TQOrvaneTable Table(const std::string& folder, const std::vector<std::string>* listing) {
    orv::TQOrvaneTable t;
    t.Folder = folder;
    t.FileMask = "*.*";
    t.ListFolderFiles = [listing](const std::string&, const std::string&, bool,
                                  std::vector<std::string>& list) {
        if (!listing) return false;
        list = *listing;
        return true;
    };
    return t;
}

Outcome ReadOnly(const orv::TableBytes& bytes, const std::string& folder) {
    orv::TQOrvaneTable t = Table(folder, nullptr);
    Outcome o;
    try {
        o.found = t.ReadTableFrom(bytes);
        o.files = t.Files;
    } catch (const orv::TableFormatError&) {
        o.threw = true;
    }
    return o;
}

bool Fits(const std::string& folder, const std::vector<std::string>& files) {
    // A block is carried into a UTF-8 table only when every entry still fits there (the
    // folder entry as stored may be longer than the index's spelling of it).
    if (folder.size() * 3 > orv::kMaxTableEntry) return false;
    for (const std::string& f : files)
        if (f.size() > orv::kMaxTableEntry) return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    constexpr std::string_view kSeparator("\0TAT\0", 5);
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t sep = input.find(kSeparator);
    std::string_view table = input.substr(0, sep);
    std::string_view index =
        sep == std::string_view::npos ? std::string_view() : input.substr(sep + kSeparator.size());

    std::vector<std::string> folders;
    const orv::table::TableIndex parsed = orv::table::TableIndex::Parse(index);
    for (const auto& [name, offset] : parsed.lines()) {
        if (folders.size() == 6) break;
        folders.push_back(name);
    }
    folders.push_back("C:\\Fuzz\\");

    // The listing built for a folder; the input's last byte decides whether it needs UTF-8.
    const bool korean = size > 0 && (data[size - 1] & 1);

    const orv::TableBytes given{std::string(table), std::string(index)};
    std::map<std::string, Outcome> before;
    for (const std::string& f : folders)
        before[f] = ReadOnly(given, f);

    for (const std::string& folder : folders) {
        orv::TableBytes bytes = given;

        const std::vector<std::string> listing = {folder + "\\a.txt",
                                                  korean ? folder + "\\한.txt" : folder + "\\b\\"};
        orv::TQOrvaneTable t = Table(folder, &listing);
        bool threw = false, built = false;
        try {
            if (!t.ReadTableFrom(bytes)) built = t.BuildTableIn(bytes);
        } catch (const orv::TableFormatError&) {
            threw = true;
        }
        if (threw != before[folder].threw) std::abort();
        if (threw) {
            if (bytes.table != given.table || bytes.index != given.index) std::abort();
            continue;
        }
        if (before[folder].found && (built || t.Files != before[folder].files)) std::abort();
        // A folder too long for an entry is listed without a cache.
        if (t.LastError() != 0 || folder.size() + 16 > orv::kMaxTableEntry) continue;

        Outcome after = ReadOnly(bytes, folder);
        if (after.threw || !after.found) std::abort();
        if (built && (t.Files != listing || after.files != listing)) std::abort();
        for (const std::string& f : folders) {
            const Outcome& b = before[f];
            if (!b.found || f == folder) continue;
            Outcome a = ReadOnly(bytes, f);
            if (!Fits(f, b.files)) continue;
            if (!a.found || a.files != b.files) std::abort();
        }
    }
    return 0;
}
