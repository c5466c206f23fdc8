#include "ui/modal_runner_win.h"

#include "ui/message_loop_win.h"

namespace orv::ui {

int SystemModalRunner::Run(ModalForm& form, HWND owner) {
    form.ResetModal();
    if (!form.OpenModal(owner)) return IDCANCEL;
    bool ownerWasEnabled = owner && IsWindowEnabled(owner);
    if (ownerWasEnabled) EnableWindow(owner, FALSE);
    MSG msg;
    bool quit = false;
    int quitCode = 0;
    // The loop runs what the main loop runs: the pre-translate hook for each message, the idle
    // handler each time the queue has run empty.
    while (!form.ModalEnded() && IsWindow(form.FormHandle())) {
        if (!PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            LoopIdle();
            if (form.ModalEnded() || !IsWindow(form.FormHandle())) break;
            WaitMessage();
            continue;
        }
        if (msg.message == WM_QUIT) { // ends the form and goes on to the outer loop
            quit = true;
            quitCode = static_cast<int>(msg.wParam);
            break;
        }
        if (form.PreTranslateModal(msg) || PreTranslate(msg)) continue;
        if (!OwnDialogMessage(form.FormHandle(), msg)) {
            TranslateMessage(&msg);
            DispatchMessageW(&msg);
        }
    }
    // Re-enable the owner before the form goes, so that activation returns to it.
    if (ownerWasEnabled) EnableWindow(owner, TRUE);
    if (IsWindow(form.FormHandle())) ShowWindow(form.FormHandle(), SW_HIDE);
    if (quit) PostQuitMessage(quitCode);
    return form.ModalEnded() ? form.ModalResult() : IDCANCEL;
}

int ScriptedModalRunner::Run(ModalForm& form, HWND owner) {
    ++runs_;
    form.ResetModal();
    if (script_.empty()) {
        failures_ += "modal form " + std::to_string(runs_) + " run beyond the script\n";
        return IDCANCEL;
    }
    Step step = std::move(script_.front());
    script_.pop_front();
    if (!form.OpenModal(owner)) {
        failures_ += "modal form " + std::to_string(runs_) + " did not open\n";
        return IDCANCEL;
    }
    if (step.body) step.body(form);
    if (!form.ModalEnded()) form.EndModal(step.result);
    if (IsWindow(form.FormHandle())) ShowWindow(form.FormHandle(), SW_HIDE);
    return form.ModalResult();
}

std::string ScriptedModalRunner::Verdict() const {
    std::string out = failures_;
    if (!script_.empty())
        out += std::to_string(script_.size()) + " scripted modal form(s) never run\n";
    return out;
}

} // namespace orv::ui
