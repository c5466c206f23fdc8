#pragma once
// A keyboard trial of a modal form: the form runs in the program's own modal loop (the system
// runner) and a script of steps, each run when the loop has emptied its queue, sends it key
// messages as the keyboard would: posted to the window with the focus, translated and handed
// to the dialog manager by the loop itself. Between steps the script reads what the keys did
// (the focus, the page, the records). A script that ends with the form still open ends it
// with kTrialUnfinished, so that no trial hangs.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "ui/message_loop_win.h"
#include "ui/modal_runner_win.h"

#include <windows.h>

#include <deque>
#include <functional>
#include <string>

namespace orv::test {

inline constexpr int kTrialUnfinished = 0x7000;

// Key messages go to the window with the focus, which is lost when another program's window
// comes to the foreground (as other tests running beside this one do). The programs of the
// trials therefore run on a desktop of their own, whose foreground nothing else takes: the
// main thread moves there before it makes any window.
inline const bool kOnOwnDesktop = [] {
    const std::wstring name = L"OrvKeyTrial" + std::to_wstring(GetCurrentProcessId());
    HDESK desk = CreateDesktopW(name.c_str(), nullptr, nullptr, 0, GENERIC_ALL, nullptr);
    return desk && SetThreadDesktop(desk);
}();

class KeyTrial {
  public:
    // A step: what to check of the last keys' effect and which keys to send next.
    KeyTrial& Then(std::function<void()> step) {
        steps_.push_back(std::move(step));
        return *this;
    }

    int Run(ui::ModalForm& form, HWND owner = nullptr) {
        form_ = &form;
        ui::LoopHooksScope hooks({nullptr, [this] { Idle(); }});
        ui::SystemModalRunner runner;
        const int result = runner.Run(form, owner);
        Modifiers(false, false);
        return result;
    }

    // The same for a form that something else opens (`open` runs its modal loop).
    template <class Open> int During(ui::ModalForm& form, Open&& open) {
        form_ = &form;
        ui::LoopHooksScope hooks({nullptr, [this] { Idle(); }});
        open();
        Modifiers(false, false);
        return form.ModalResult();
    }

    // The window with the focus, where the keyboard's messages go.
    static HWND Focus() { return GetFocus(); }

    static void Key(UINT vk) {
        HWND to = Target();
        PostMessageW(to, WM_KEYDOWN, vk, 1);
        // The system's keyboard input follows F1 with WM_KEYF1, which the window turns into
        // WM_HELP; a posted key message does not get it, so the trial posts it as the system does.
        if (vk == VK_F1) PostMessageW(to, kKeyF1, 0, 0);
        PostMessageW(to, WM_KEYUP, vk, 0xC0000001);
    }
    // Alt+letter: WM_SYSKEYDOWN with the context bit, which the loop translates to WM_SYSCHAR.
    static void Alt(char letter) {
        HWND to = Target();
        const UINT vk = static_cast<UINT>(letter >= 'a' && letter <= 'z' ? letter - 32 : letter);
        PostMessageW(to, WM_SYSKEYDOWN, vk, 1 | (1u << 29));
        PostMessageW(to, WM_SYSKEYUP, vk, 0xC0000001 | (1u << 29));
    }
    // A key with Ctrl (and Shift) held: the keys' state stays so until the next step.
    void Ctrl(UINT vk, bool shift = false) {
        Modifiers(true, shift);
        held_ = true;
        Key(vk);
    }
    // Characters typed into the focused control.
    static void Type(const std::wstring& text) {
        HWND to = Target();
        for (wchar_t c : text)
            PostMessageW(to, WM_CHAR, c, 1);
    }

  private:
    static constexpr UINT kKeyF1 = 0x004D; // WM_KEYF1
    static HWND Target() {
        HWND f = GetFocus();
        return f ? f : GetActiveWindow();
    }
    static void Modifiers(bool ctrl, bool shift) {
        BYTE state[256]{};
        GetKeyboardState(state);
        state[VK_CONTROL] = state[VK_LCONTROL] = ctrl ? 0x80 : 0;
        state[VK_SHIFT] = state[VK_LSHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(state);
    }
    void Idle() {
        if (!form_ || form_->ModalEnded()) return;
        if (held_) {
            Modifiers(false, false);
            held_ = false;
        }
        if (steps_.empty()) {
            form_->EndModal(kTrialUnfinished);
            PostMessageW(form_->FormHandle(), WM_NULL, 0, 0);
            return;
        }
        std::function<void()> step = std::move(steps_.front());
        steps_.pop_front();
        step();
        // Wakes the loop, also when the step sent nothing.
        PostMessageW(form_->FormHandle(), WM_NULL, 0, 0);
    }

    ui::ModalForm* form_ = nullptr;
    std::deque<std::function<void()>> steps_;
    bool held_ = false;
};

} // namespace orv::test
