#pragma once
// Helpers shared by the archive tests: fixture paths, the manifest of expected listings, time
// texts, and files with chosen modification times.

#include "archive/lha_archive.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace orv::lha::test {

// A file below tests/archive/data ("/" between folders), in the build's path form.
std::string DataPath(const std::string& relative);
// A path on the build machine ("/work/..."), in the build's path form (drive Z: under Wine).
std::string HostPath(const std::string& posix_path);
// The same with the native delimiter between the folders of `relative`.
std::string NativeJoin(const std::string& base, const std::string& relative);

// One line of data/expected.txt (see make_expected.py).
struct ExpectedEntry {
    std::string archive;
    std::string name; // "\" between folders, a folder ending with "\" (as List gives it)
    bool directory = false;
    std::string method;
    uint64_t packed = 0, size = 0;
    uint16_t crc = 0;
    std::string modified; // "YYYY-MM-DD HH:MM:SS"
};
// Lines of a manifest, grouped by archive, in file order.
std::map<std::string, std::vector<ExpectedEntry>> LoadManifest(const std::string& path);

// The entry's time as the manifest gives it: the Unix time as UTC when the header has one,
// otherwise the DOS fields as they are.
std::string ModifiedText(const Entry& entry);
std::string UtcText(int64_t unix_time);

// Makes the process's local time UTC where it can (POSIX); false when local time may differ.
bool UseUtc();

// Creates a file (and its folders) with these bytes and modification time.
void MakeFile(const std::string& path, const std::string& bytes, int64_t unix_time);

// Bytes that compress like text: words drawn with a skewed distribution.
std::string TextLike(size_t size, uint32_t seed);
std::string RandomBytes(size_t size, uint32_t seed);

// Entries of an archive, failing the test on error.
std::vector<Entry> ListOrFail(const LhaArchive& archive);

} // namespace orv::lha::test
