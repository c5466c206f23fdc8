// Atomic replacement and the temporaries it makes and cleans up, on the build's own file
// system (POSIX natively, Windows under Wine).
#include "common/file_io.h"
#include "common/temporary_name.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#ifdef _WIN32
#include "common/win_text_win.h"
#include <windows.h>
#else
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace orv {
namespace {

uint32_t ThisProcess() {
#ifdef _WIN32
    return GetCurrentProcessId();
#else
    return static_cast<uint32_t>(::getpid());
#endif
}

std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
#ifdef _WIN32
    for (const auto& e : std::filesystem::directory_iterator(Wide(folder)))
        names.insert(Narrow(e.path().filename().wstring()));
#else
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.insert(e.path().filename().string());
#endif
    return names;
}

void MakeFolder(const std::string& path) {
    ASSERT_EQ(io::CreateDirectories(path), 0) << path;
}

// A process that runs until Stop, and one that has ended (its number then names no process).
class OtherProcess {
  public:
    explicit OtherProcess(bool end) {
#ifdef _WIN32
        wchar_t exe[MAX_PATH];
        GetModuleFileNameW(nullptr, exe, MAX_PATH);
        std::wstring cmd = L"\"" + std::wstring(exe) + L"\" --gtest_list_tests";
        STARTUPINFOW si{sizeof si};
        // Suspended, it runs no code but is a process all the same until it is ended.
        if (!CreateProcessW(exe, cmd.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                            nullptr, &si, &pi_))
            return;
        id_ = pi_.dwProcessId;
#else
        pid_ = ::fork();
        if (pid_ == 0) {
            if (end) ::_exit(0);
            ::pause();
            ::_exit(0);
        }
        id_ = static_cast<uint32_t>(pid_);
#endif
        if (end) Stop();
    }
    ~OtherProcess() {
        Stop();
    }
    void Stop() {
#ifdef _WIN32
        if (pi_.hProcess) {
            TerminateProcess(pi_.hProcess, 0);
            WaitForSingleObject(pi_.hProcess, 10000);
            CloseHandle(pi_.hThread);
            CloseHandle(pi_.hProcess);
            pi_ = {};
        }
#else
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
#endif
    }
    uint32_t id() const {
        return id_;
    }

  private:
    uint32_t id_ = 0;
#ifdef _WIN32
    PROCESS_INFORMATION pi_{};
#else
    pid_t pid_ = -1;
#endif
};

TEST(ReplaceFileAtomically, WritesThroughATemporaryOfTheOneFormAndLeavesNone) {
    test::TempDir dir;
    const std::string target = dir / "Orvane.ini";
    for (bool durable : {true, false}) {
        const std::string text = durable ? "[Lists]\r\n" : "[Admin]\r\n";
        ASSERT_EQ(io::ReplaceFileAtomically(target, text, durable), 0);
        EXPECT_EQ(test::ReadFile(target), text);
        EXPECT_EQ(Names(dir.path()), std::set<std::string>{"Orvane.ini"});
    }
}

TEST(ReplaceFileAtomically, NeverWritesOverAnotherWritersTemporary) {
    test::TempDir dir;
    const std::string target = dir / "p.upd";
    // The names this process would draw next, already taken (by a writer that reuses process
    // numbers, or by hand): the replace must step past them.
    const uint32_t next = NextTemporarySequence() + 1;
    const uint32_t started = io::ProcessStartStamp(ThisProcess()).value();
    std::vector<std::string> taken;
    for (uint32_t s = next; s < next + 5; ++s) {
        taken.push_back(TemporaryName(ThisProcess(), started, s));
        test::WriteFile(dir / taken.back(), "theirs " + std::to_string(s));
    }
    ASSERT_EQ(io::ReplaceFileAtomically(target, "ours"), 0);
    EXPECT_EQ(test::ReadFile(target), "ours");
    for (uint32_t s = next; s < next + 5; ++s)
        EXPECT_EQ(test::ReadFile(dir / TemporaryName(ThisProcess(), started, s)),
                  "theirs " + std::to_string(s));
    std::set<std::string> expected(taken.begin(), taken.end());
    expected.insert("p.upd");
    EXPECT_EQ(Names(dir.path()), expected);
}

TEST(ReplaceFileAtomically, AFolderThatDoesNotExistIsAnErrorAndMakesNothing) {
    test::TempDir dir;
    EXPECT_NE(io::ReplaceFileAtomically(dir / "missing" + test::TempDir::Sep() + "x.ini", "x"), 0);
    EXPECT_TRUE(Names(dir.path()).empty());
}

TEST(Temporaries, LeftoversOfEndedProcessesGoAndNothingElse) {
    test::TempDir dir;
    OtherProcess running(false), ended(true);
    ASSERT_NE(running.id(), 0u);
    ASSERT_NE(ended.id(), 0u);
    struct Case {
        std::string name;
        bool removed;
    };
    const uint32_t self = io::ProcessStartStamp(ThisProcess()).value();
    const uint32_t other = io::ProcessStartStamp(running.id()).value();
    const std::vector<Case> cases = {
        {TemporaryName(ThisProcess(), self, 1), false}, // this process is writing it
        {TemporaryName(running.id(), other, 2), false}, // another writer, still running
        // The same ids, once held by processes that began at other times and were killed:
        // ids come back, the stamp tells them apart.
        {TemporaryName(ThisProcess(), self + 1, 1), true},
        {TemporaryName(running.id(), other - 1, 2), true},
        {TemporaryName(ended.id(), 0, 3), true},
        // The earlier form without a stamp: the id alone decides.
        {TemporaryName(ThisProcess(), 1), false},
        {TemporaryName(running.id(), 2), false},
        {TemporaryName(ended.id(), 3), true},   // killed while writing
        {TemporaryName(0xfffffff0u, 4), true},  // a number no process has
        {"report.doc.~orvtmp", false},          // a user's file
        {"~1-2-3-4.~orvtmp", false},
        {"~" + std::to_string(ended.id()) + "-X.~orvtmp", false},
        {TemporaryName(ended.id(), 5) + ".txt", false},
    };
    for (const Case& c : cases)
        test::WriteFile(dir / c.name, "x");
    MakeFolder(dir / TemporaryName(ended.id(), 6)); // folders are never temporaries
    MakeFolder(dir / "sub");
    test::WriteFile(dir / "sub" + test::TempDir::Sep() + TemporaryName(ended.id(), 7), "x");

    size_t expectRemoved = 0;
    for (const Case& c : cases)
        expectRemoved += c.removed;
    EXPECT_EQ(io::RemoveLeftoverTemporaries(dir.path()), expectRemoved);
    const std::set<std::string> names = Names(dir.path());
    for (const Case& c : cases)
        EXPECT_EQ(names.count(c.name) == 0, c.removed) << c.name;
    EXPECT_EQ(names.count(TemporaryName(ended.id(), 6)), 1u);
    // Only the folder itself, not below it.
    EXPECT_EQ(Names(dir / "sub").size(), 1u);
}

TEST(Temporaries, OldTemporariesOfOneTargetGoAndNothingElse) {
    test::TempDir dir;
    struct Case {
        std::string name;
        bool removed;
    };
    std::vector<Case> cases = {
        {"Orvane.ini.~1.tmp", true},
        {"Orvane.ini.~004711.tmp", true},
        {"Orvane.ini.~12345678.tmp", true},
        {"Orvane.ini.~123456789.tmp", false}, // more digits than the old form had
        {"Orvane.ini.~.tmp", false},
        {"Orvane.ini.~12a.tmp", false},
        {"Orvane.ini.~-12.tmp", false},
        {"Orvane.ini.~12.tmp.bak", false},
        {"Orvane.ini.~12.TMP", false},
        {"Orvane.ini.12.tmp", false},
        {"Orvane.ini", false}, // the target itself
        {"XOrvane.ini.~12.tmp", false},
        {"Orvane.in.~12.tmp", false},
        {"p.upd.~42.tmp", false},               // another target's
        {TemporaryName(0xfffffff0u, 1), false}, // the new form is not this function's
    };
#ifdef _WIN32
    cases.push_back({"orvane.INI.~77.tmp", true}); // the same file name on Windows
#else
    cases.push_back({"orvane.INI.~77.tmp", false});
#endif
    for (const Case& c : cases)
        test::WriteFile(dir / c.name, "x");
    MakeFolder(dir / "Orvane.ini.~99.tmp");

    size_t expectRemoved = 0;
    for (const Case& c : cases)
        expectRemoved += c.removed;
    EXPECT_EQ(io::RemoveOldTemporariesOf(dir / "Orvane.ini"), expectRemoved);
    const std::set<std::string> names = Names(dir.path());
    for (const Case& c : cases)
        EXPECT_EQ(names.count(c.name) == 0, c.removed) << c.name;
    EXPECT_EQ(names.count("Orvane.ini.~99.tmp"), 1u);

    EXPECT_EQ(io::RemoveOldTemporariesOf(dir / "p.upd"), 1u);
    EXPECT_EQ(io::RemoveOldTemporariesOf(dir / "none.upd"), 0u);
    EXPECT_EQ(io::RemoveOldTemporariesOf(dir / "missing" + test::TempDir::Sep() + "p.upd"), 0u);
}

TEST(FileIo, DeviceNamesAreNoFiles) {
    // Names the system takes for devices unless the path is absolute (the programs open the
    // file of that name in the "\\?\" form then), and the device namespaces.
    const char* devices[] = {"COM1",
                             "com9",
                             "AUX",
                             "aux.txt",
                             "CON",
                             "CONIN$",
                             "conout$",
                             "LPT1",
                             "PRN",
                             "NUL",
                             "sub\\nul",
                             "sub/Com1.log",
                             "C:lpt3.ovp",
                             "COM1:",
                             "CON .txt",
                             "\\\\.\\COM1",
                             "\\\\.\\pipe\\x",
                             "\\\\?\\GLOBALROOT\\Device\\x",
                             "COM\xC2\xB9"};
    for (const char* d : devices)
        EXPECT_TRUE(io::IsDevicePath(d)) << d;
    const char* files[] = {"C:\\x\\COM10",
                           "C:\\x\\console.ovp",
                           "C:\\CON\\p.ovp",
                           "C:\\x\\auxiliary",
                           "C:\\x\\nul_",
                           "\\\\?\\C:\\x\\p.ovp",
                           "\\\\.\\C:\\x\\p.ovp",
                           "\\\\?\\UNC\\srv\\share\\p.ovp",
                           "COMA",
                           "C:\\x\\CON",
                           "C:/x/lpt3.ovp",
                           "\\\\srv\\share\\aux.txt",
                           "\\\\?\\C:\\x\\CON"};
    for (const char* f : files)
        EXPECT_FALSE(io::IsDevicePath(f)) << f;
}

#ifndef _WIN32
// Only disk files are read: a character device or a pipe never ends or never begins.
TEST(FileIo, OnlyDiskFilesAreReadWhole) {
    std::string bytes;
    EXPECT_EQ(io::ReadWholeFile("/dev/zero", bytes), io::kNotADiskFileError);
    EXPECT_TRUE(bytes.empty());
    test::TempDir dir;
    test::WriteFile(dir / "big", std::string(100, 'x'));
    EXPECT_EQ(io::ReadWholeFile(dir / "big", bytes, 99), io::kFileTooLargeError);
    EXPECT_EQ(io::ReadWholeFile(dir / "big", bytes, 100), 0);
    EXPECT_EQ(bytes.size(), 100u);
}
#endif

} // namespace
} // namespace orv
