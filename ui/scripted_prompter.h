#pragma once
// The prompter of tests: answers from a script of expected questions, in order, records every
// request with its exact words, and fails loudly (without depending on a test framework) on a
// question the script did not expect: it then sets Failed(), describes the question and
// answers "cancel" (or "no" for a yes/no box), which is the answer that does the least.
// Portable: it needs no windows.h, so that forms' logic can be tested natively with it.

#include "ui/prompter.h"

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace orv::ui {

// One expected question and its answer; fields left empty are not checked.
struct ScriptStep {
    PromptKind kind = PromptKind::Message;
    std::optional<std::string> caption;
    std::optional<std::string> text;
    std::optional<unsigned> flags; // compared in full (icon, buttons, default button ...)
    PromptAnswer answer;
    // Runs while the question is open, before it is answered (a reload, a timer, a report
    // that the modal loop dispatches).
    std::function<void()> during;
};

class ScriptedPrompter : public Prompter {
  public:
    // Queues a step; the short forms expect a message box or a value-giving prompt.
    ScriptedPrompter& Expect(ScriptStep step);
    ScriptedPrompter& ExpectMessage(std::string caption, std::string text, unsigned flags,
                                    int button);
    // The message box step last queued runs `during` while it is open.
    ScriptedPrompter& While(std::function<void()> during);
    ScriptedPrompter& ExpectValue(PromptKind kind, std::string value,
                                  int button = prompt_code::kOk);

    PromptAnswer Ask(const PromptRequest& request) override;

    const std::vector<PromptRequest>& Requests() const { return requests_; }
    size_t Remaining() const { return script_.size(); }
    // A question came that the script did not expect, or not in the expected words.
    bool Failed() const { return !failures_.empty(); }
    const std::vector<std::string>& Failures() const { return failures_; }

    // Empty when every step was asked as scripted and nothing else was asked; otherwise what
    // went wrong, one line each. EXPECT_EQ(prompter.Verdict(), "") shows it all.
    std::string Verdict() const;
    // Empty when the request `index` was a message with these words and flags.
    std::string CheckMessage(size_t index, const std::string& caption, const std::string& text,
                             unsigned flags) const;

    static std::string Describe(const PromptRequest& request);
    static const char* KindName(PromptKind kind);

  private:
    std::deque<ScriptStep> script_;
    std::vector<PromptRequest> requests_;
    std::vector<std::string> failures_;
};

} // namespace orv::ui
