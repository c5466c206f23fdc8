// The restore window's catalogue on a large project: every place listed once into the
// catalogue, then searches of the names in memory, as the window's search box runs them.
//   orvbench_restore_search [FILES [GENERATIONS]]     (default 100000 files, 10 generations)
// The storage is held in memory, so that what is measured is the catalogue and the search,
// not the disk: each place holds every file (the worst case, a history that keeps all).
// Build it in a Release tree for figures (the native preset's sanitizers cost several times).
#include "common/paths.h"
#include "engine/path_rules.h"
#include "restore/restore_versions.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace orv;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

// Each place's tree below its item folder, the same names in every place.
struct BenchStorage : RestoreStorage {
    std::vector<std::string> places;   // roots of the item's folder in each place
    std::vector<StoredFile> tree;      // relative names, files and their folders
    bool FolderExists(const std::string& folder) override {
        for (const std::string& p : places)
            if (IsAtOrBelow(p, folder)) return true;
        return false;
    }
    std::vector<StoredFile> ListTree(const std::string&) override { return tree; }
    std::optional<StoredFile> Stat(const std::string&) override {
        return StoredFile{"", 0, 1700000000, 0x10, true};
    }
    std::vector<StoredFile> ListArchive(const std::string&) override { return {}; }
};

std::string Name(size_t i) {
    // About one in seven Japanese, as the mirroring benchmark's trees.
    static const char* const kWords[] = {"報告書", "議事録", "見積", "ｶﾅ資料", "memo", "photo",
                                         "data", "report"};
    static const char* const kExts[] = {".txt", ".docx", ".xlsx", ".jpg", ".dat", ".csv"};
    std::string w = kWords[i % 7 == 0 ? i / 7 % 4 : 4 + i % 4];
    return w + "_" + std::to_string(i) + kExts[i % 6];
}

} // namespace

int main(int argc, char** argv) {
    const size_t files = argc > 1 ? std::strtoul(argv[1], nullptr, 10) : 100000;
    const int generations = argc > 2 ? std::atoi(argv[2]) : 10;
    BenchStorage storage;
    TQProjectSection project;
    project.Destination = "D:\\dst\\";
    project.HistoryDestination = "D:\\hist\\";
    storage.places.push_back("D:\\dst\\docs\\");
    for (int g = 1; g <= generations; ++g)
        storage.places.push_back("D:\\hist\\" + std::to_string(g) + "\\docs\\");
    constexpr size_t kPerFolder = 50;
    for (size_t i = 0; i < files; ++i) {
        const std::string folder = "部署" + std::to_string(i / kPerFolder / 20) + "\\" +
                                   "folder" + std::to_string(i / kPerFolder);
        if (i % kPerFolder == 0) storage.tree.push_back({folder, 0, 0, 0x10, true});
        storage.tree.push_back(
            {folder + "\\" + Name(i), 1000 + i % 70000, int64_t(1700000000 + i), 0x20, false});
    }
    TQItem item = DefaultItem();
    item.Category = kCategoryFolder;
    item.Address = "C:\\Users\\利用者\\Documents";
    item.DestinationSubFolder = "docs";
    item.SubFolder = true;

    auto start = Clock::now();
    RestoreCatalog catalog(project, {item}, storage);
    const double built = Seconds(start);
    std::printf("catalogue: %zu files, %zu versions in %zu places, built in %.3f s\n",
                catalog.Files().size(), catalog.VersionCount(), catalog.Places().size(), built);

    std::printf("| search | hits | s (median of 5) |\n|---|---:|---:|\n");
    for (const char* pattern : {"議事録", "report_4242", "*.JPG", "見積_??2.*", "*.txt;*.csv",
                                "no-such-name", "*"}) {
        std::vector<double> times;
        size_t hits = 0;
        for (int run = 0; run < 5; ++run) {
            start = Clock::now();
            bool truncated = false;
            hits = catalog.Search(pattern, 5000, &truncated).size();
            times.push_back(Seconds(start));
        }
        std::sort(times.begin(), times.end());
        std::printf("| `%s` | %zu | %.4f |\n", pattern, hits, times[2]);
    }
    const CatalogFile* f = catalog.Find(0, catalog.Files()[files / 2].relative);
    std::printf("versions of one file: %zu\n", f ? f->versions.size() : 0);
    return 0;
}
