/*
 * Turns tab-separated manifests, archive entries and seeds into values that archive tests can
 * compare directly. Manifest names pass through NormalizeEntryName, and both time sources are
 * printed in one text form, so an expected and a listed entry can be compared as plain strings.
 * UtcText works from the number alone, while the DOS stamp depends on the process's local time, so
 * UseUtc has to run before files are packed or stamps compared. File contents come from seeded
 * generators, which lets a test produce the same bytes again instead of keeping a copy.
 */
#include "archive_test_util.h"

#include "archive/local_fs.h"
#include "common/datetime.h"
#include "common/file_io.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <sstream>

namespace orv::lha::test {

std::string DataPath(const std::string& relative) {
    return orv::test::SourcePath("tests/archive/data/" + relative);
}

std::string HostPath(const std::string& posix_path) {
#ifdef _WIN32
    std::string p = "Z:" + posix_path;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
#else
    return posix_path;
#endif
}

std::string NativeJoin(const std::string& base, const std::string& relative) {
    std::string out = base;
    out += orv::test::TempDir::Sep();
    for (char c : relative)
        out += (c == '/' || c == '\\') ? orv::test::TempDir::Sep() : c;
    return out;
}

std::map<std::string, std::vector<ExpectedEntry>> LoadManifest(const std::string& path) {
    std::map<std::string, std::vector<ExpectedEntry>> out;
    std::istringstream in(orv::test::ReadFile(path));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::vector<std::string> f;
        size_t start = 0;
        for (;;) {
            // On the last field `tab` is npos, so the count passed to substr is huge and is cut
            // off at the end of the line.
            size_t tab = line.find('\t', start);
            f.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        // Lines with another number of fields are skipped silently, but a nine-field line with
        // text in a numeric column makes std::stoull throw. Field 1 is split off and not used.
        if (f.size() != 9) continue;
        ExpectedEntry e;
        e.archive = f[0];
        e.name = NormalizeEntryName(f[2]);
        e.directory = f[3] == "d";
        if (e.directory) e.name += '\\';
        e.method = f[4];
        e.packed = std::stoull(f[5]);
        e.size = std::stoull(f[6]);
        e.crc = static_cast<uint16_t>(std::stoul(f[7], nullptr, 16));
        e.modified = f[8];
        out[e.archive].push_back(e);
    }
    return out;
}

std::string UtcText(int64_t t) {
    // Days to civil date in the proleptic Gregorian calendar.
    int64_t days = t >= 0 ? t / 86400 : (t - 86399) / 86400;
    // The day was rounded down, so this is 0 to 86399 even before 1970: t = -1 gives day -1 and
    // second 86399, which prints as 23:59:59.
    int64_t secs = t - days * 86400;
    // Moves day 0 to 1 March of year 0, which puts the leap day at the end of each counted year.
    // For 1614834368 the day is 18690, then 738158; era 5, doe 7673, yoe 21, doy 3 and mp 0 give
    // 2021-03-04.
    days += 719468;
    int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    int64_t doe = days - era * 146097;
    int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    int64_t y = yoe + era * 400;
    int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    int64_t mp = (5 * doy + 2) / 153;
    int64_t d = doy - (153 * mp + 2) / 5 + 1;
    int64_t m = mp < 10 ? mp + 3 : mp - 9;
    if (m <= 2) ++y;
    char buf[128];
    std::snprintf(buf, sizeof buf, "%04lld-%02lld-%02lld %02lld:%02lld:%02lld",
                  static_cast<long long>(y), static_cast<long long>(m), static_cast<long long>(d),
                  static_cast<long long>(secs / 3600), static_cast<long long>(secs / 60 % 60),
                  static_cast<long long>(secs % 60));
    return buf;
}

std::string ModifiedText(const Entry& entry) {
    if (entry.unix_time) return UtcText(*entry.unix_time);
    CivilTime c = UnpackDosStamp(entry.dos_stamp);
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d %02d:%02d:%02d", c.year, c.month, c.day, c.hour,
                  c.minute, c.second);
    return buf;
}

bool UseUtc() {
#ifndef _WIN32
    setenv("TZ", "UTC", 1);
    tzset();
#endif
    // 2021-03-04 05:06:08 UTC
    return localfs::UnixTimeToDosStamp(1614834368) == 0x526428c4u;
}

void MakeFile(const std::string& path, const std::string& bytes, int64_t unix_time) {
    size_t cut = path.find_last_of("\\/");
    if (cut != std::string::npos) {
        EXPECT_EQ(io::CreateDirectories(path.substr(0, cut)), 0);
    }
    orv::test::WriteFile(path, bytes);
    // The time is set last because writing the bytes would change it again. A failed ASSERT leaves
    // just this function, and the calling test goes on.
    ASSERT_EQ(localfs::SetModificationTime(path, unix_time), 0) << path;
}

std::string TextLike(size_t size, uint32_t seed) {
    static const char* const kWords[] = {
        "the",    "archive", "of",     "entry",   "a",      "header",  "and",  "file",
        "backup", "mirror",  "to",     "folder",  "is",     "project", "data", "in",
        "LHA",    "with",    "copy",   "time",    "stamp",  "name",    "for",  "each",
        "source", "target",  "update", "history", "remove", "list",    "code", "page"};
    std::mt19937 rng(seed);
    std::geometric_distribution<int> pick(0.12);
    std::string out;
    out.reserve(size + 16);
    int col = 0;
    while (out.size() < size) {
        int w = pick(rng) % 32;
        out += kWords[w];
        // Each word counts as eight columns whatever its length, so a line ends after nine words
        // (72 > 70).
        col += 8;
        if (col > 70) {
            out += "\r\n";
            col = 0;
        } else {
            out += ' ';
        }
    }
    out.resize(size);
    return out;
}

std::string RandomBytes(size_t size, uint32_t seed) {
    std::mt19937 rng(seed);
    std::string out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(rng() & 0xFF);
    return out;
}

// EXPECT is used because ASSERT cannot return a value. After a failure the caller still gets
// whatever List stored.
std::vector<Entry> ListOrFail(const LhaArchive& archive) {
    std::vector<Entry> entries;
    Status s = archive.List(entries);
    EXPECT_TRUE(s.ok()) << archive.path() << ": " << s.message;
    return entries;
}

} // namespace orv::lha::test
