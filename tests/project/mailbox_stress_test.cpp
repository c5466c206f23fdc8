// Two processes hammering one Orvane.ini through the mailbox for a while: each stores batches
// of texts and takes them back (alternately one by one and through a long-lived reader), and
// between rounds reads the whole file without the lock. No text may be lost or changed, and
// every read must parse with the other sections intact. The run lasts 60 s unless
// ORVANE_STRESS_SECONDS says otherwise; this program is also the worker it starts.
#include "common/file_io.h"
#include "common/ini.h"
#include "common/win_text_win.h"
#include "project/settings_lock.h"
#include "report/mailbox.h"
#include "report/report_messages.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace orv {
namespace {

constexpr const char* kListsKey = "C:\\Projects\\毎日.ovp";
constexpr const char* kAdminKey = "Password";

// One worker's counts. They travel to the parent process as a line of text, so the order in which
// wmain writes them and the test reads them must stay the same.
struct Figures {
    long stored = 0, taken = 0, lost = 0, torn = 0, reads = 0;
};

// Every read of the file, with or without the lock, must show the whole of it.
bool Whole(const IniDocument& doc) {
    // A read cut short or mixed from two writes would miss one of these three. The non-ASCII key
    // and value also show up any damage to the encoding.
    return doc.GetString("Lists", kListsKey) == "1" &&
           doc.GetString("Admin", kAdminKey) == "暗号" && doc.SectionExists(kMailboxSection);
}

Figures Work(const std::string& ini, int id, DWORD seconds) {
    Figures f;
    MailboxReader reader(ini);
    const DWORD start = GetTickCount();
    // The unsigned difference stays right when the tick count wraps to 0. Time is checked only
    // between rounds, so a batch once stored is also taken, and the two counts end equal.
    for (long round = 0; GetTickCount() - start < seconds * 1000; ++round) {
        std::vector<std::string> texts;
        // Batches run from 1 to 7 texts: round 0 stores one, round 6 seven, round 7 one again.
        const size_t count = 1 + round % 7;
        // The worker's id and a running number make each text unique, so a text delivered under
        // the wrong key shows as a mismatch. Worker 0 has stored 3 texts before round 2, which
        // therefore makes w0-3, w0-4 and w0-5. The run of x varies the length from 0 to 49.
        for (size_t i = 0; i < count; ++i)
            texts.push_back("w" + std::to_string(id) + "-" + std::to_string(f.stored + i) +
                            " C:\\データ\\" + std::string(round % 50, 'x') + ".txt");
        std::vector<int> keys = count == 1 ? std::vector<int>{StoreMessageString(ini, texts[0])}
                                           : StoreMessageStrings(ini, texts);
        f.stored += static_cast<long>(count);
        for (size_t i = 0; i < count; ++i) {
            // Odd rounds use the reader. Single-text rounds come every 7, an odd step, so they too
            // alternate between both ways of taking: round 0 directly, round 7 through the reader.
            std::string got = round % 2 ? reader.Take(keys[i]) : TakeMessageString(ini, keys[i]);
            ++f.taken;
            if (got != texts[i]) {
                // Every mismatch is counted, but only the first five are printed.
                if (++f.lost <= 5)
                    std::fprintf(stderr, "worker %d: M%d gave \"%s\" for \"%s\"\n", id, keys[i],
                                 got.c_str(), texts[i].c_str());
            }
        }
        std::string bytes;
        ++f.reads;
        // The other process may be writing at this moment. A read that fails outright counts as
        // torn too.
        if (io::ReadWholeFile(ini, bytes) != 0 || !Whole(IniDocument::Parse(bytes))) ++f.torn;
        // The guard lives only to the end of this block, so the next round's stores start without
        // it.
        if (round % 8 == 0) {
            SettingsLockGuard lock;
            IniDocument doc;
            ++f.reads;
            if (LoadIniFile(ini, doc) != 0 || !Whole(doc)) ++f.torn;
        }
    }
    // Must come before the worker ends: the parent then expects no key of either worker left in
    // the mailbox section.
    reader.Flush();
    return f;
}

// Ends a worker that is still running when a failed ASSERT leaves the test early. A worker never
// started has a null handle and is skipped.
struct Worker {
    PROCESS_INFORMATION pi{};
    ~Worker() {
        if (pi.hProcess) {
            TerminateProcess(pi.hProcess, 1);
            CloseHandle(pi.hProcess);
            CloseHandle(pi.hThread);
        }
    }
};

DWORD Seconds() {
    char buf[32];
    DWORD n = GetEnvironmentVariableA("ORVANE_STRESS_SECONDS", buf, sizeof buf);
    // 0 means unset or empty; a value too long for the buffer returns the size it needs. Both give
    // 60, while "0" or "abc" becomes 1 below.
    if (n == 0 || n >= sizeof buf) return 60;
    return static_cast<DWORD>(std::max(1, std::atoi(buf)));
}

TEST(MailboxStress, TwoProcessesLoseNothingAndNeverReadATornFile) {
    test::TempDir dir;
    const std::string ini = dir / "Orvane.ini";
    ASSERT_EQ(UpdateIniFile(ini,
                            [](IniDocument& doc) {
                                doc.Set("Lists", kListsKey, "1");
                                doc.Set("Admin", kAdminKey, "暗号");
                                // No worker takes this entry, so the section keeps a key even when
                                // both mailboxes are drained, and Whole can insist on it.
                                doc.Set(kMailboxSection, "M1000000", "never taken");
                            }),
              0);
    const DWORD seconds = Seconds();
    wchar_t exe[MAX_PATH];
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    // Declared after dir and so destroyed first: the workers are gone before the directory is.
    Worker workers[2];
    for (int id = 0; id < 2; ++id) {
        std::wstring cmd = L"\"" + std::wstring(exe) + L"\" --worker \"" + Wide(ini) + L"\" " +
                           std::to_wstring(id) + L" " + std::to_wstring(seconds) + L" \"" +
                           Wide(dir / ("result" + std::to_string(id))) + L"\"";
        STARTUPINFOW si{sizeof si};
        // CreateProcessW may write into the command line, hence the mutable buffer. The null
        // environment passes on this process's own, with the lock name set in wmain.
        ASSERT_TRUE(CreateProcessW(exe, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &si, &workers[id].pi));
    }
    Figures total;
    for (int id = 0; id < 2; ++id) {
        // Allows a minute beyond the run itself: 120000 ms for the usual 60 s.
        ASSERT_EQ(WaitForSingleObject(workers[id].pi.hProcess, (seconds + 60) * 1000),
                  WAIT_OBJECT_0);
        DWORD code = 1;
        GetExitCodeProcess(workers[id].pi.hProcess, &code);
        EXPECT_EQ(code, 0u);
        Figures f;
        std::string result;
        ASSERT_EQ(io::ReadWholeFile(dir / ("result" + std::to_string(id)), result), 0);
        std::istringstream in(result);
        ASSERT_TRUE(in >> f.stored >> f.taken >> f.lost >> f.torn >> f.reads) << "worker " << id;
        std::printf("worker %d: %ld texts stored, %ld taken, %ld lost; %ld reads, %ld torn\n", id,
                    f.stored, f.taken, f.lost, f.reads, f.torn);
        // Without this, a worker that did nothing would pass with 0 lost and 0 torn.
        EXPECT_GT(f.stored, 0);
        EXPECT_EQ(f.taken, f.stored);
        total.stored += f.stored, total.taken += f.taken, total.lost += f.lost;
        total.torn += f.torn, total.reads += f.reads;
    }
    std::printf("in %lu s: %ld texts stored, %ld taken, %ld lost; %ld whole-file reads, %ld torn\n",
                static_cast<unsigned long>(seconds), total.stored, total.taken, total.lost,
                total.reads, total.torn);
    EXPECT_EQ(total.lost, 0);
    EXPECT_EQ(total.torn, 0);
    IniDocument doc;
    ASSERT_EQ(LoadIniFile(ini, doc), 0);
    EXPECT_TRUE(Whole(doc));
    EXPECT_EQ(doc.Keys(kMailboxSection), std::vector<std::string>{"M1000000"}); // all taken
}

} // namespace
} // namespace orv

int wmain(int argc, wchar_t** argv) {
    // Six arguments with the program's own name: the flag, ini path, id, seconds and result path,
    // in the order the test builds them. A worker returns from here and never runs the tests,
    // which would start further workers.
    if (argc == 6 && std::wstring(argv[1]) == L"--worker") {
        const orv::Figures f = orv::Work(orv::Narrow(argv[2]), std::stoi(argv[3]),
                                         static_cast<DWORD>(std::stoul(argv[4])));
        const std::string out = std::to_string(f.stored) + ' ' + std::to_string(f.taken) + ' ' +
                                std::to_string(f.lost) + ' ' + std::to_string(f.torn) + ' ' +
                                std::to_string(f.reads) + '\n';
        return orv::io::ReplaceFileAtomically(orv::Narrow(argv[5]), out) == 0 ? 0 : 1;
    }
    // A lock of this run's own, inherited by the workers.
    const std::wstring name = L"OrvaneStressTest" + std::to_wstring(GetCurrentProcessId());
    // Must precede the tests, since a child gets the environment as it stands when it is created.
    SetEnvironmentVariableW(orv::kSettingsLockNameVariable, name.c_str());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
