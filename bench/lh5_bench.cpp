// Packs every file below a folder into a new archive with Orvane's LHA writer and prints the
// sizes, the ratio and the speed, for comparing with other packers (lh5_compare.sh).
//
//   lh5_bench FOLDER [--threads N] [--method 5|6|7] [--out ARCHIVE] [--verify]

#include "archive/lha_archive.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using orv::lha::LhaArchive;

// Gathers the regular files below a folder as relative names, packs them with one Pack call and
// prints the totals. Only that call is timed; walking the folder and checking the result stay
// outside. Arguments that are unknown or lack their value are passed over. With --verify the
// archive is listed and each entry extracted, which checks the reported status but does not
// compare the data with the source files.
int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr,
                     "usage: %s FOLDER [--threads N] [--method 5|6|7] [--out ARCHIVE] [--verify]\n",
                     argv[0]);
        return 2;
    }
    const fs::path folder = fs::absolute(argv[1]);
    orv::lha::PackOptions options;
    std::string out;
    bool verify = false;
    for (int i = 2; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--threads" && i + 1 < argc)
            options.threads = static_cast<unsigned>(std::atoi(argv[++i]));
        else if (a == "--method" && i + 1 < argc) {
            int m = std::atoi(argv[++i]);
            // Anything but 6 or 7 selects Lh5, including text, which atoi turns into 0.
            options.method = m == 6   ? orv::lha::Method::Lh6
                             : m == 7 ? orv::lha::Method::Lh7
                                      : orv::lha::Method::Lh5;
        } else if (a == "--out" && i + 1 < argc)
            out = argv[++i];
        else if (a == "--verify")
            verify = true;
    }
    std::vector<std::string> names;
    uint64_t input = 0;
    for (const auto& it : fs::recursive_directory_iterator(folder)) {
        if (!it.is_regular_file()) continue;
        // Names are relative to the folder, which Pack gets separately, and use forward slashes on
        // every platform.
        names.push_back(fs::relative(it.path(), folder).generic_string());
        input += it.file_size();
    }
    if (out.empty()) out = (fs::temp_directory_path() / "lh5_bench.lzh").string();
    // An archive left by an earlier run is removed, so that the size read later belongs to this
    // one.
    fs::remove(out);

    const auto t0 = std::chrono::steady_clock::now();
    orv::lha::PackReport report;
    orv::lha::Status s = LhaArchive(out).Pack(folder.string(), names, options, {}, &report);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!s.ok() || !report.failed.empty()) {
        // If the overall status is fine, the condition above guarantees at least one failed file,
        // so index 0 exists.
        std::fprintf(stderr, "packing failed: %s\n",
                     s.ok() ? report.failed[0].status.message.c_str() : s.message.c_str());
        return 1;
    }
    const uint64_t packed = fs::file_size(out);
    // The ratio is the archive's share of the input, so smaller is better: 400 bytes from 1000
    // print as 40.00%. Empty input prints 0 instead of dividing by zero.
    std::printf("files %zu  input %llu  archive %llu  ratio %.2f%%  %.3f s  %.1f MB/s\n",
                names.size(), static_cast<unsigned long long>(input),
                static_cast<unsigned long long>(packed), input ? 100.0 * packed / input : 0.0,
                seconds, input / seconds / 1e6);
    if (verify) {
        LhaArchive a(out);
        std::vector<orv::lha::Entry> entries;
        if (!a.List(entries).ok()) return 1;
        for (const auto& e : entries) {
            std::string data;
            if (orv::lha::Status x = a.Extract(e, data); !x.ok()) {
                std::fprintf(stderr, "%s: %s\n", e.name.c_str(), x.message.c_str());
                return 1;
            }
        }
        std::printf("verified %zu entries\n", entries.size());
    }
    return 0;
}
