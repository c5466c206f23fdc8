#pragma once
// The one seam for every question the programs ask: message boxes, input boxes and file or
// folder pickers. The programs pass a Prompter to each form; the real one shows system
// windows, the scripted one (tests) answers from a script, records every request with its
// exact words and fails on a question the script did not expect. Texts are UTF-8.

#include <optional>
#include <string>
#include <vector>

namespace orv::ui {

// The values of the system's button and box codes, for code that is compiled without
// windows.h (they are the same numbers).
namespace prompt_code {
inline constexpr int kOk = 1, kCancel = 2, kAbort = 3, kRetry = 4, kIgnore = 5, kYes = 6, kNo = 7;
inline constexpr unsigned kBoxOk = 0x0, kBoxOkCancel = 0x1, kBoxAbortRetryIgnore = 0x2,
                          kBoxYesNoCancel = 0x3, kBoxYesNo = 0x4, kBoxRetryCancel = 0x5,
                          kBoxTypeMask = 0xF;
inline constexpr unsigned kIconError = 0x10, kIconQuestion = 0x20, kIconWarning = 0x30,
                          kIconInformation = 0x40, kIconMask = 0xF0;
} // namespace prompt_code

enum class PromptKind { Message, Input, OpenFile, SaveFile, Folder };

struct PromptRequest {
    PromptKind kind = PromptKind::Message;
    std::string caption;
    std::string text;        // the message, or the input box's prompt
    unsigned flags = 0;      // MB_* icon and buttons for messages (MB_ICONERROR | MB_YESNO ...)
    std::string initial;     // input box default, initial file or folder
    std::string filter;      // file dialogs: "説明|*.ovp|..." pairs
    unsigned long owner = 0; // owning window (HWND as an integer), 0 for none
};

struct PromptAnswer {
    int button = 0;    // IDOK, IDCANCEL, IDYES, IDNO, IDRETRY ...
    std::string value; // input text, chosen path; empty when cancelled
};

class Prompter {
  public:
    virtual ~Prompter() = default;
    virtual PromptAnswer Ask(const PromptRequest& request) = 0;

    // A message box: returns the button pressed.
    int Message(unsigned long owner, const std::string& caption, const std::string& text,
                unsigned flags) {
        PromptRequest r;
        r.kind = PromptKind::Message;
        r.owner = owner;
        r.caption = caption;
        r.text = text;
        r.flags = flags;
        return Ask(r).button;
    }
};

// Receives failures caught in window procedures and handlers: `code` is the handler's fixed
// code, `message` the system's text for the last error at the catch.
class ErrorSink {
  public:
    virtual ~ErrorSink() = default;
    virtual void Report(int code, const std::string& message) = 0;
};

} // namespace orv::ui
