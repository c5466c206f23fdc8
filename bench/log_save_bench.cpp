// What one save of the run log costs as the log file grows: a save writes the entries since
// the last one at the end of the file, so a log of 100,000 lines saves as fast as one of 100.
#include "resident/log_file.h"
#include "resident/run_log.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    using Clock = std::chrono::steady_clock;
    const std::string dir = argc > 1 ? argv[1] : std::filesystem::temp_directory_path().string();
    const std::string log = dir + "/orvbench-log.txt";
    // One second of a run: a few dozen file lines.
    std::vector<std::string> second;
    for (int i = 0; i < 40; ++i)
        second.push_back("複製成功: C:\\データ\\フォルダ\\ファイル" + std::to_string(i) +
                         ".txt => D:\\バックアップ\\フォルダ\\ファイル" + std::to_string(i) + ".txt");
    const std::string text = orv::JoinLogEntries(second);
    for (size_t lines : {size_t(100), size_t(10000), size_t(100000)}) {
        std::string before = orv::LogHeaderEntry() + "\r\n";
        while (before.size() < lines * 80) before += text;
        if (orv::WriteLogText(log, before, true)) return 1;
        std::vector<double> ms;
        for (int i = 0; i < 25; ++i) {
            const auto t0 = Clock::now();
            if (orv::WriteLogText(log, text, false)) return 1;
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
        }
        std::sort(ms.begin(), ms.end());
        std::printf("log of about %zu lines: a save of 40 lines, median %.3f ms (max %.3f)\n", lines,
                    ms[ms.size() / 2], ms.back());
    }
    std::filesystem::remove(log);
    return 0;
}
