#pragma once
// Runs the real engine as the resident program does: a report window in this process, the
// engine started with its command line, every report recorded with its mailbox texts, and
// every message box the engine shows answered from a script and recorded with its words.

#include "support/temp_dir.h"

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

namespace orv::test {

struct Report {
    unsigned message = 0;
    int64_t wParam = 0;
    int64_t lParam = 0;
    std::string text;
    std::string text2;
};

struct Prompt {
    std::string caption;
    std::string text;
    int answer = 0; // the button pressed: IDOK, IDYES, IDNO, IDRETRY, IDCANCEL
    HWND owner = nullptr;
};

// A copy amount (UM_COPYPLAN, UM_COPYDONE) and where it came among the other reports.
struct Amount {
    unsigned message = 0;
    int64_t wParam = 0;
    int64_t lParam = 0;
    std::string unused1, unused2;
    size_t after = 0; // the number of reports received before it
};

struct EngineRun {
    std::vector<Report> reports;
    std::vector<Amount> amounts; // apart from `reports`, which the step tests compare whole
    std::vector<Prompt> prompts;
    DWORD exitCode = STILL_ACTIVE;
    bool finished = false; // the process ended by itself

    // The reports as compact text lines, e.g. "ITEMSTEP 3 2" or "FILEEND -1 ''".
    std::vector<std::string> Lines() const;
    int EndCode() const; // of the last UM_PROJECTEND, or -12345 when none came
};

// A program folder of its own: the engine executable is copied into it, so that Orvane.ini
// and everything else the engine writes beside itself is private to the test.
class ProgramFolder {
  public:
    ProgramFolder();
    const std::string& path() const { return dir_.path(); }
    std::string operator/(const std::string& name) const { return dir_ / name; }
    std::string Engine() const { return dir_ / "orvengine.exe"; }
    std::string Ini() const { return dir_ / "Orvane.ini"; }

    // Runs the engine with `args` after the report window's handle. `answers` are pressed in
    // order for the message boxes that appear; a box beyond the script fails the test and is
    // cancelled. `withWindow` false passes no handle of ours: `args` are then the whole line.
    EngineRun Run(const std::vector<std::string>& args, std::vector<int> answers = {},
                  bool withWindow = true, DWORD timeoutMs = 120000) const;
    // Called with each message box before the scripted answer is pressed, while the engine
    // waits on it: what a user does meanwhile elsewhere (an editor saving the project).
    std::function<void(const Prompt&)> BeforeAnswer;
    // Called with each report as it arrives, while the engine waits for it to be taken.
    std::function<void(const Report&)> OnReport;

    // As Run, calling `tick` with the engine's process every few milliseconds while it runs.
    EngineRun RunWatched(const std::vector<std::string>& args,
                         const std::function<void(HANDLE process)>& tick) const;

  private:
    EngineRun RunImpl(const std::vector<std::string>& args, std::vector<int> answers,
                      bool withWindow, DWORD timeoutMs,
                      const std::function<void(HANDLE)>& tick) const;
    TempDir dir_;
};

// Builds the command line of the engine: each argument in double quotes.
std::wstring EngineCommandLine(const std::string& exe, const std::vector<std::string>& args);

} // namespace orv::test
