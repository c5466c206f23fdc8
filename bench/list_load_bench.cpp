// What opening a long project list costs: the resident program's start reads "_orvane.prj",
// every listed file and the flags (load), then writes the flags back and stamps each project
// (stamp). "parse" is the INI reading of the list text alone. Each
// list names `count` entries, of which ten are real projects and the rest files that do not
// exist (as a list grown over years names projects long gone). Run it natively and under
// Wine for the Windows figure:
//
//     orvbench_list_load [folder] [count...]      (default: a folder in the current one;
//                                                  2500 10000 20000 100000)
#include "common/file_io.h"
#include "common/ini.h"
#include "project/project_manager.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {
#ifdef _WIN32
constexpr char kSep = '\\';
#else
constexpr char kSep = '/';
#endif
using Clock = std::chrono::steady_clock;

double Ms(Clock::time_point since) {
    return std::chrono::duration<double, std::milli>(Clock::now() - since).count();
}
} // namespace

int main(int argc, char** argv) {
    std::string folder = argc > 1 ? argv[1] : std::string("list-bench");
    std::vector<int> counts;
    for (int i = 2; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty()) counts = {2500, 10000, 20000, 100000};
    if (orv::io::CreateDirectories(folder)) {
        std::fprintf(stderr, "cannot create %s\n", folder.c_str());
        return 1;
    }
    std::printf("%8s %10s %10s %10s %10s\n", "entries", "parse ms", "load ms", "stamp ms", "bytes");
    for (int count : counts) {
        const std::string list = folder + kSep + "_orvane.prj";
        std::string text = "[Lists]\r\n";
        for (int i = 0; i < count; ++i) {
            const std::string path = folder + kSep + "p" + std::to_string(i) + ".ovp";
            if (i % (count / 10) == 0) {
                if (orv::io::ReplaceFileAtomically(path, "[Project]\r\nName=p" + std::to_string(i) +
                                                             "\r\nDestination=x\r\n"))
                    return 1;
            } else {
                orv::io::RemoveFile(path);
            }
            text += path + "=" + (i % 2 ? "1" : "0") + "\r\n";
        }
        if (orv::io::ReplaceFileAtomically(list, text)) return 1;

        auto t = Clock::now();
        orv::IniDocument doc = orv::IniDocument::Parse(text);
        size_t active = 0;
        for (const std::string& key : doc.Keys("Lists"))
            active += orv::IniBool(doc, "Lists", key, false);
        const double parse = Ms(t);

        orv::TQOrvaneProjectManager manager(list);
        t = Clock::now();
        if (!manager.LoadProjects()) return 1;
        const double load = Ms(t);
        // The rest of the start: each project stamped, the list's flags written back.
        t = Clock::now();
        manager.StampLoadedProjects();
        const double open = Ms(t);
        if (manager.ProjectSections.size() != static_cast<size_t>(count) || active == 0) return 1;
        std::printf("%8d %10.1f %10.1f %10.1f %10zu\n", count, parse, load, open, text.size());
    }
    return 0;
}
