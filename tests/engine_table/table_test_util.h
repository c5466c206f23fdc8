#pragma once
// Building table bytes by hand and a scripted folder scan for the table tests.

#include "engine/table/table_file.h"
#include "support/temp_dir.h"

#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <vector>

namespace orv::test {

// One entry: the length as 4 little-endian bytes, then the bytes (code page 932 or UTF-8).
inline std::string Entry(const std::string& bytes) {
    std::string out;
    auto n = static_cast<uint32_t>(bytes.size());
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(n >> shift));
    return out + bytes;
}
inline std::string RawLength(int32_t length) {
    std::string out;
    auto n = static_cast<uint32_t>(length);
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>(n >> shift));
    return out;
}
inline std::string Block(std::initializer_list<std::string> texts) {
    std::string out = Entry("#FOLDERLIST#");
    for (const std::string& t : texts) out += Entry(t);
    return out;
}

// The folder scan the engine would give: listings per folder, counting the calls.
struct FakeScan {
    std::map<std::string, std::vector<std::string>> folders;
    int calls = 0;
    std::string lastMasks;

    void Attach(TQOrvaneTable& t) {
        t.ListFolderFiles = [this](const std::string& folder, const std::string& masks, bool,
                                   std::vector<std::string>& list) {
            ++calls;
            lastMasks = masks;
            auto it = folders.find(folder);
            if (it == folders.end()) return false;
            list = it->second;
            return true;
        };
    }
};

// A table item over the files "p.tbl" and "p.tat" in `dir`.
inline TQOrvaneTable MakeTable(const TempDir& dir, const std::string& folder, FakeScan& scan,
                               const std::string& mask = "*.*") {
    TQOrvaneTable t;
    t.TableFile = dir / "p.tbl";
    t.IndexFile = dir / "p.tat";
    t.Folder = folder;
    t.FileMask = mask;
    t.SubFolder = true;
    scan.Attach(t);
    return t;
}

} // namespace orv::test
