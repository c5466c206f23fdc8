#pragma once
// Every modal form runs through one runner, passed in: the program's runs a nested message
// loop until the form ends; the tests' runs a script against the form's handlers and ends it
// with the result the script chose, so that no test waits for a person.
#ifndef _WIN32
#error "Win32 only"
#endif

#include <windows.h>

#include <deque>
#include <functional>
#include <string>

namespace orv::ui {

class ModalForm {
  public:
    virtual ~ModalForm() = default;
    // Creates and shows the form, owned by `owner` (may be null); false when it could not.
    virtual bool OpenModal(HWND owner) = 0;
    virtual HWND FormHandle() const = 0;
    // The form's own keys (a dialog's Ctrl+Tab between pages), offered by the runner's loop
    // before the dialog manager sees the message; true when the form took it.
    virtual bool PreTranslateModal(MSG&) { return false; }
    // What a form's OK and cancel handlers call.
    void EndModal(int result) {
        result_ = result;
        ended_ = true;
    }
    bool ModalEnded() const { return ended_; }
    int ModalResult() const { return result_; }
    void ResetModal() {
        ended_ = false;
        result_ = 0;
    }

  private:
    bool ended_ = false;
    int result_ = 0;
};

class ModalRunner {
  public:
    virtual ~ModalRunner() = default;
    // Runs the form to its end and returns its result (IDCANCEL when it could not open).
    virtual int Run(ModalForm& form, HWND owner) = 0;
};

// The program's runner: the owner is disabled while the form runs, as with a dialog box.
class SystemModalRunner : public ModalRunner {
  public:
    int Run(ModalForm& form, HWND owner) override;
};

// The tests' runner: each Run takes the next step of the script, opens the form for real,
// runs the step's body against it (which drives its handlers and controls) and ends it with
// the step's result unless the body ended it itself. A Run beyond the script is a failure,
// recorded, and ends the form with IDCANCEL.
class ScriptedModalRunner : public ModalRunner {
  public:
    struct Step {
        std::function<void(ModalForm&)> body;
        int result = IDOK;
    };
    ScriptedModalRunner& Expect(std::function<void(ModalForm&)> body, int result) {
        script_.push_back({std::move(body), result});
        return *this;
    }
    int Run(ModalForm& form, HWND owner) override;

    int Runs() const { return runs_; }
    size_t Remaining() const { return script_.size(); }
    bool Failed() const { return !failures_.empty(); }
    // Empty when every step ran and nothing else did.
    std::string Verdict() const;

  private:
    std::deque<Step> script_;
    int runs_ = 0;
    std::string failures_;
};

} // namespace orv::ui
