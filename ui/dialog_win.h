#pragma once
// ui::Dialog: what every dialog of the programs does the same way, done once. A form derives
// from it, lays its controls out from its table in OnInit and names its buttons' handlers in a
// command table ({id, handler}); the dialog does the rest:
// - the window, the form font and the controls' tooltips (their hints), centred on the work
//   area of the owner's monitor (one function) and shown with the focus on the first field;
// - the keys of a dialog box: Tab, Enter on the default button (the layout row of kind
//   DefaultButton), Esc, Alt+letter on a label moving the focus to the control after it
//   (WM_NEXTDLGCTL; a key that two controls share moves between them), Ctrl+Tab /
//   Ctrl+Shift+Tab / Ctrl+PgDn / Ctrl+PgUp across the pages of the page control;
// - the focus given back where it was when the window is active again (after a nested box or
//   dialog);
// - F1 and the caption's help button: the help page of the control's own help number, or the
//   window's page for a control without one;
// - the checks at OK of the fields bound to records (ranges, required texts, masks): a field
//   that fails is named in a message, its page shown and the field selected, and OK goes no
//   further.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "common/handles_win.h"
#include "platform/help_win.h"
#include "ui/control_win.h"
#include "ui/layout_win.h"
#include "ui/modal_runner_win.h"
#include "ui/prompter.h"
#include "ui/tab_control_win.h"
#include "ui/tooltips_win.h"
#include "ui/window_win.h"

#include <functional>
#include <span>
#include <string>
#include <vector>

namespace orv::ui {

inline constexpr int kAnyNotification = -1;

// Gives `target` the focus, its whole text selected when it is an edit.
void FocusDialogControl(HWND target);
// Places `window` in the middle of the work area of its owner's monitor (its own when it has
// no owner): the one centring of every dialog.
void CentreOnWorkArea(HWND window);

// One row of a form's command table: the control id, the notification (BN_CLICKED unless
// named) and the form's handler, with the tag it takes where one handler serves several.
template <class Form> struct CommandRow {
    CommandRow(int id, void (Form::*handler)(), int code = BN_CLICKED)
        : id(id), code(code), run([handler](Form& f) { (f.*handler)(); }) {}
    CommandRow(int id, void (Form::*handler)(int), int tag, int code = BN_CLICKED)
        : id(id), code(code), run([handler, tag](Form& f) { (f.*handler)(tag); }) {}
    int id;
    int code;
    std::function<void(Form&)> run;
};

struct DialogFrame {
    const wchar_t* className = L"OrvDialog";
    int clientWidth = 0, clientHeight = 0; // 96-DPI pixels
    unsigned helpContext = 0;              // the window's own page
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    DWORD exStyle = WS_EX_DLGMODALFRAME | WS_EX_CONTEXTHELP | WS_EX_CONTROLPARENT;
};

// One check at OK: the message for the field as it stands (empty when it is fine). A check
// that asks lets the user keep the value (Yes) or go back to the field (No).
struct FieldCheck {
    const Control* control = nullptr;
    std::function<std::string()> problem;
    bool ask = false;
};

class Dialog : public Window, public ModalForm {
  public:
    ~Dialog() override;

    // Makes the hidden window and its controls (OnInit) once; false when it could not (the
    // failure is reported to the error sink).
    bool Build(HWND owner);
    bool OpenModal(HWND owner) override;
    HWND FormHandle() const override { return Handle(); }
    bool PreTranslateModal(MSG& msg) override;

    // What the OK, Cancel and help buttons do: OK checks the bound fields first.
    void PressOK();
    void PressCancel();
    void PressHelp();
    // The page `delta` tabs on (wrapping round), as Ctrl+Tab and Ctrl+Shift+Tab choose it.
    void TurnPage(int delta);

    void SetPrompter(Prompter* prompter) { prompter_ = prompter; }
    void SetHelp(platform::Help* help, std::string helpFile) {
        help_ = help;
        helpFile_ = std::move(helpFile);
    }
    void SetCaption(const std::string& caption);

    int Dpi() const { return dpi_; }
    HFONT FormFont() const { return font_.Get(); }
    Tooltips& Tips() { return tips_; }
    // The id Enter presses; 0 when the form has no default button.
    int DefaultId() const { return defaultId_; }
    // The form's control that `window` is or belongs to (a part of it, or a child of a part);
    // null for none.
    const Control* ControlOf(HWND window) const;
    // The help page F1 opens with the focus on `window`.
    unsigned HelpTopicFor(HWND window) const;

  protected:
    explicit Dialog(DialogFrame frame) : frame_(frame) {}

    // Creates the controls (Lay, Commands, Check) and fills them.
    virtual void OnInit() = 0;
    // Each time the dialog opens, before it shows.
    virtual void OnShow() {}
    virtual void OnOK() { EndModal(IDOK); }
    virtual void OnCancel() { EndModal(IDCANCEL); }
    // Opens help page `context` through the help seam.
    virtual void ShowHelp(unsigned context);
    // The page a control's help number opens (a form may place its numbers in a range).
    virtual unsigned HelpTopicOf(const Control& control) const {
        return static_cast<unsigned>(control.HelpContext());
    }
    virtual unsigned WindowHelpContext() const { return frame_.helpContext; }
    // The control that has the focus when the dialog opens (the first field unless said).
    virtual HWND InitialFocus() const { return FirstField(Handle()); }
    // Shows the page of `control`, before a check names it.
    virtual void RevealControl(const Control&) {}
    // A tab of the page control was chosen (a click, a key, Ctrl+Tab): shows its page.
    virtual void OnPageSelected(int) {}
    // The caption of the checks' messages (the dialog's own caption unless said).
    virtual std::string CheckCaption() const;
    // The messages the layer leaves to the form (WM_NOTIFY, WM_TIMER, WM_DRAWITEM ...).
    virtual LRESULT OnDialogMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
        return Default(msg, wParam, lParam);
    }

    // Creates the controls of `rows` on `parent` (the dialog when null) with the form's font,
    // hints and help numbers; the row of kind DefaultButton is the default button.
    template <class F> void Lay(std::span<const LayoutRow<F>> rows, HWND parent = nullptr) {
        F& self = static_cast<F&>(*this);
        CreateFromLayout<F>(self, parent ? parent : Handle(), rows, dpi_, font_.Get(), &tips_);
        for (const LayoutRow<F>& row : rows) {
            controls_.push_back(&row.control(self));
            if (row.kind == ControlKind::DefaultButton) defaultId_ = row.id;
        }
    }
    template <class F> void Lay(const std::vector<LayoutRow<F>>& rows, HWND parent = nullptr) {
        Lay<F>(std::span<const LayoutRow<F>>(rows.data(), rows.size()), parent);
    }
    template <class F> void Commands(std::span<const CommandRow<F>> rows) {
        for (const CommandRow<F>& row : rows)
            commands_.push_back(
                {row.id, row.code, [this, run = row.run] { run(static_cast<F&>(*this)); }});
    }
    template <class F> void Commands(const std::vector<CommandRow<F>>& rows) {
        Commands<F>(std::span<const CommandRow<F>>(rows.data(), rows.size()));
    }
    void Check(FieldCheck check) { checks_.push_back(std::move(check)); }
    // The checks of a table of bindings (ui/binding_win.h), which must live as long as the form.
    template <class F, class Bindings> void CheckBindings(const Bindings& bindings) {
        F& self = static_cast<F&>(*this);
        for (const auto& b : bindings)
            if (b.Checked())
                Check({&b.ControlOf(self), [&self, &b] { return b.Problem(self); }, b.Asks()});
    }
    void UsePages(TabControl& tabs) { pages_ = &tabs; }
    void RegisterControl(Control& control) { controls_.push_back(&control); }

    // The first control under `parent`, in tab order, that is shown, enabled and a tab stop
    // (the page control aside); null when there is none.
    HWND FirstField(HWND parent) const;
    // Gives `target` the focus, its whole text selected when it is an edit.
    void FocusControl(HWND target) const;
    // After a refusal that names `field` (a check of the form's own at OK): its page shown,
    // the focus on it and its text selected, as the bound fields' checks leave it.
    void SelectField(const Control& field) {
        RevealControl(field);
        FocusControl(field.Handle());
    }
    Prompter* DialogPrompter() const { return prompter_; }
    unsigned long OwnerId() const {
        return static_cast<unsigned long>(reinterpret_cast<uintptr_t>(Handle()));
    }

  private:
    LRESULT OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) final;
    bool RunCommand(int id, int code);
    bool CheckFields();
    void NextControl(WPARAM wParam, LPARAM lParam);
    // Alt+`key` when more than one control on view has that access key: the focus to the next
    // of them, none pressed (true); false when the key is one control's alone.
    bool SharedAccessKey(wchar_t key);
    void Centre();

    struct Command {
        int id;
        int code;
        std::function<void()> run;
    };

    DialogFrame frame_;
    int dpi_ = 96;
    platform::UniqueFont font_;
    Tooltips tips_;
    std::vector<Control*> controls_;
    std::vector<Command> commands_;
    std::vector<FieldCheck> checks_;
    TabControl* pages_ = nullptr;
    int defaultId_ = 0;
    HWND lastFocus_ = nullptr;
    Prompter* prompter_ = nullptr;
    platform::Help* help_ = nullptr;
    std::string helpFile_;
};

} // namespace orv::ui
