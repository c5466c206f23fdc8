// Orvane.exe's start-up check of its help file, for real: with a help file of another version
// the program names the file in an error box and ends before it reads its settings or its
// project list. (Without a help file it runs: the resident program's end-to-end tests.)
#include "common/file_io.h"
#include "common/text.h"
#include "common/win_text_win.h"
#include "help/help_version.h"
#include "strings/orvane_string.h"
#include "support/temp_dir.h"
#include "uninstall/window_driver.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace orv::uninstall {
namespace {

using test::FromBuild;

TEST(HelpStartupCheck, AnotherVersionEndsTheProgramWithItsBox) {
    const std::string chm = test::ReadFile(FromBuild(ORV_HELP_CHM));
    const std::string title = *Utf8ToCp932(help::kHelpTitle);
    const std::string other = std::string(help::kHelpTitlePrefix) + "0.9";
    std::string patched = chm;
    ASSERT_NE(patched.find(title), std::string::npos);
    patched.replace(patched.find(title), title.size(), *Utf8ToCp932(other));
    struct Case {
        const char* name;
        const std::string* bytes; // null: no help file
        std::string text;         // before its blanks are filled
    } cases[] = {
        {"other version", &patched, std::string(str::kHelpFileVersionText)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        ASSERT_TRUE(CopyFileW(Wide(FromBuild(ORV_RESIDENT_EXE)).c_str(),
                              Wide(dir / "Orvane.exe").c_str(), FALSE));
        const std::string help = dir / "Orvane.chm";
        if (c.bytes) test::WriteFile(help, *c.bytes);
        std::string expected = str::Format1(c.text, help);
        if (c.bytes) expected = str::Format1(str::Format1(expected, other), help::kHelpTitle);

        HANDLE job = CreateJobObjectW(nullptr, nullptr);
        JOBOBJECT_EXTENDED_LIMIT_INFORMATION limit{};
        limit.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
        SetInformationJobObject(job, JobObjectExtendedLimitInformation, &limit, sizeof limit);
        std::wstring cmd = L"\"" + Wide(dir / "Orvane.exe") + L"\"";
        STARTUPINFOW si{sizeof si};
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(CreateProcessW(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED,
                                   nullptr, nullptr, &si, &pi));
        AssignProcessToJobObject(job, pi.hProcess);
        ResumeThread(pi.hThread);
        CloseHandle(pi.hThread);
        HWND box = WaitWindow(L"#32770", std::string(str::kStartupErrorCaption));
        ASSERT_TRUE(box);
        EXPECT_EQ(BoxText(box), expected);
        EXPECT_TRUE(Answer(box, IDOK));
        EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
        CloseHandle(pi.hProcess);
        CloseHandle(job);
        // Nothing written beside the program: no list, no settings file, no log.
        for (const char* f : {"_orvane.prj", "Orvane.ini", "logfile.txt"})
            EXPECT_FALSE(io::FileExists(dir / f)) << f;
    }
}

} // namespace
} // namespace orv::uninstall
