#pragma once
// A control of a form bound to a field of a record, keyed by the field itself (a member
// pointer): the pair's types choose at compile time how the value goes in and out (a check
// box and a flag, a spin edit and a number, a drop-down list and an index, an edit and a
// text), so that no name is looked up and no control's kind is asked at run time. A binding
// also knows what OK checks of its field: a number's range, a text that must not be empty, a
// file mask; the dialog runs those checks (Dialog::CheckBindings).
#ifndef _WIN32
#error "Win32 only"
#endif

#include "ui/check_box_win.h"
#include "ui/combo_box_win.h"
#include "ui/edit_win.h"
#include "ui/field_check.h"
#include "ui/spin_edit_win.h"
#include "ui/track_bar_win.h"

#include <concepts>
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>

namespace orv::ui {

enum class TextRule { Plain, Required, Masks };

template <class Form, class Record> class Binding {
  public:
    // A check box (or radio button) and a flag or a number (1 when checked).
    template <std::derived_from<CheckBox> C, class M>
        requires std::is_arithmetic_v<M>
    Binding(C Form::*control, M Record::*field)
        : control_(Get(control)),
          load_([control, field](Form& f, const Record& r) { (f.*control).SetChecked(r.*field != 0); }),
          store_([control, field](Form& f, Record& r) {
              r.*field = static_cast<M>((f.*control).Checked() ? 1 : 0);
          }) {}

    // A spin edit and a number within [minimum, maximum]; `name` is the caption of its label.
    template <std::derived_from<SpinEdit> C, class M>
        requires std::is_arithmetic_v<M>
    Binding(C Form::*control, M Record::*field, int minimum, int maximum, std::string_view name)
        : control_(Get(control)),
          load_([control, field, minimum, maximum](Form& f, const Record& r) {
              (f.*control).SetRange(minimum, maximum);
              (f.*control).SetValue(static_cast<int>(r.*field));
          }),
          store_([control, field](Form& f, Record& r) {
              r.*field = static_cast<M>((f.*control).Value());
          }),
          problem_([control, minimum, maximum, name = FieldName(name)](Form& f) {
              return NumberProblem(name, (f.*control).Text(), minimum, maximum);
          }) {}

    // A track bar and a number.
    template <std::derived_from<TrackBar> C, class M>
        requires std::is_arithmetic_v<M>
    Binding(C Form::*control, M Record::*field)
        : control_(Get(control)),
          load_([control, field](Form& f, const Record& r) {
              (f.*control).SetPosition(static_cast<int>(r.*field));
          }),
          store_([control, field](Form& f, Record& r) {
              r.*field = static_cast<M>((f.*control).Position());
          }) {}

    // A drop-down list and the index of its entry.
    template <std::derived_from<ComboBox> C, class M>
        requires std::is_arithmetic_v<M>
    Binding(C Form::*control, M Record::*field)
        : control_(Get(control)),
          load_([control, field](Form& f, const Record& r) {
              (f.*control).SetItemIndex(static_cast<int>(r.*field));
          }),
          store_([control, field](Form& f, Record& r) {
              r.*field = static_cast<M>((f.*control).ItemIndex());
          }) {}

    // An edit or an editable combo box and a text.
    template <class C>
        requires std::derived_from<C, Edit> || std::derived_from<C, ComboBox>
    Binding(C Form::*control, std::string Record::*field, TextRule rule = TextRule::Plain,
            std::string_view name = {})
        : control_(Get(control)),
          load_([control, field](Form& f, const Record& r) { (f.*control).SetText(r.*field); }),
          store_([control, field](Form& f, Record& r) { r.*field = (f.*control).Text(); }),
          ask_(rule == TextRule::Masks) {
        if (rule == TextRule::Required)
            problem_ = [control, name = FieldName(name)](Form& f) {
                return RequiredProblem(name, (f.*control).Text());
            };
        else if (rule == TextRule::Masks)
            problem_ = [control, name = FieldName(name)](Form& f) {
                return MaskProblem(name, (f.*control).Text());
            };
    }

    Control& ControlOf(Form& form) const { return control_(form); }
    void Load(Form& form, const Record& record) const { load_(form, record); }
    void Store(Form& form, Record& record) const { store_(form, record); }
    // What OK says of the field as it stands; empty when it is fine (or has no check).
    std::string Problem(Form& form) const { return problem_ ? problem_(form) : std::string(); }
    bool Checked() const { return static_cast<bool>(problem_); }
    // The message asks whether to keep the value rather than refusing it.
    bool Asks() const { return ask_; }

  private:
    template <class C> static std::function<Control&(Form&)> Get(C Form::*control) {
        return [control](Form& f) -> Control& { return f.*control; };
    }

    std::function<Control&(Form&)> control_;
    std::function<void(Form&, const Record&)> load_;
    std::function<void(Form&, Record&)> store_;
    std::function<std::string(Form&)> problem_;
    bool ask_ = false;
};

template <class Form, class Record, class Bindings>
void LoadAll(Form& form, const Record& record, const Bindings& bindings) {
    for (const auto& b : bindings)
        b.Load(form, record);
}
template <class Form, class Record, class Bindings>
void StoreAll(Form& form, Record& record, const Bindings& bindings) {
    for (const auto& b : bindings)
        b.Store(form, record);
}

} // namespace orv::ui
