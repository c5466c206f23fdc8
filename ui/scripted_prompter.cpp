/*
 * Answers prompts from a queue of scripted steps and keeps three records: the steps still to come,
 * the requests made and the failures. Expect and its short forms fill the queue; each Ask records
 * its request, takes the front step if there is one and compares the two. Failures are collected
 * as text and not thrown, so the code that asked runs on, and Verdict at the end joins them with
 * the steps left over.
 */
#include "ui/scripted_prompter.h"

#include <cstdio>

namespace orv::ui {

namespace pc = prompt_code;

namespace {

std::string Hex(unsigned v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "0x%X", v);
    return buf;
}

// The mask drops the icon bits: flags 0x24 give 0x4, a yes/no box, which has no cancel button and
// so gets No; 0x23 gives 0x3 and gets Cancel.
int RefusingAnswer(const PromptRequest& r) {
    if (r.kind == PromptKind::Message && (r.flags & pc::kBoxTypeMask) == pc::kBoxYesNo)
        return pc::kNo;
    return pc::kCancel;
}

} // namespace

const char* ScriptedPrompter::KindName(PromptKind kind) {
    switch (kind) {
    case PromptKind::Message:
        return "message";
    case PromptKind::Input:
        return "input";
    case PromptKind::OpenFile:
        return "open-file";
    case PromptKind::SaveFile:
        return "save-file";
    case PromptKind::Folder:
        return "folder";
    }
    return "?";
}

std::string ScriptedPrompter::Describe(const PromptRequest& r) {
    std::string d = std::string(KindName(r.kind)) + " [" + r.caption + "] \"" + r.text + "\"";
    if (r.kind == PromptKind::Message) d += " flags " + Hex(r.flags);
    if (!r.initial.empty()) d += " initial \"" + r.initial + "\"";
    if (!r.filter.empty()) d += " filter \"" + r.filter + "\"";
    return d;
}

ScriptedPrompter& ScriptedPrompter::Expect(ScriptStep step) {
    script_.push_back(std::move(step));
    return *this;
}

ScriptedPrompter& ScriptedPrompter::ExpectMessage(std::string caption, std::string text,
                                                  unsigned flags, int button) {
    ScriptStep s;
    s.kind = PromptKind::Message;
    s.caption = std::move(caption);
    s.text = std::move(text);
    s.flags = flags;
    s.answer.button = button;
    return Expect(std::move(s));
}

// Caption, text and flags stay unset, so Ask checks the kind alone.
ScriptedPrompter& ScriptedPrompter::ExpectValue(PromptKind kind, std::string value, int button) {
    ScriptStep s;
    s.kind = kind;
    s.answer.button = button;
    s.answer.value = std::move(value);
    return Expect(std::move(s));
}

// The request is recorded before any check, so failed ones count too and the first is "request 1".
PromptAnswer ScriptedPrompter::Ask(const PromptRequest& request) {
    requests_.push_back(request);
    const std::string where = "request " + std::to_string(requests_.size()) + ": ";
    if (script_.empty()) {
        failures_.push_back(where + "unexpected " + Describe(request));
        return {RefusingAnswer(request), {}};
    }
    // The step leaves the queue before its callback runs, so a `during` that asks a question of
    // its own gets the next step.
    ScriptStep step = std::move(script_.front());
    script_.pop_front();
    // A question of the wrong kind still uses up the step, without running its `during`; the next
    // question meets the next step.
    if (step.kind != request.kind) {
        failures_.push_back(where + "expected a " + KindName(step.kind) + " prompt, got " +
                            Describe(request));
        return {RefusingAnswer(request), {}};
    }
    // Wrong words are a failure, but the scripted answer still drives the path under test.
    if (step.caption && *step.caption != request.caption)
        failures_.push_back(where + "caption [" + request.caption + "], expected [" +
                            *step.caption + "]");
    if (step.text && *step.text != request.text)
        failures_.push_back(where + "text \"" + request.text + "\", expected \"" + *step.text +
                            "\"");
    if (step.flags && *step.flags != request.flags)
        failures_.push_back(where + "flags " + Hex(request.flags) + ", expected " +
                            Hex(*step.flags));
    if (step.during) step.during();
    return step.answer;
}

// Applies to the newest step still waiting, so call it right after the Expect it belongs to. With
// an empty queue it does nothing, and a second call replaces the first callback.
ScriptedPrompter& ScriptedPrompter::While(std::function<void()> during) {
    if (!script_.empty()) script_.back().during = std::move(during);
    return *this;
}

std::string ScriptedPrompter::Verdict() const {
    std::string out;
    for (const auto& f : failures_)
        out += f + "\n";
    // Fields that were not to be checked show as "*": a folder step left over reads: never asked:
    // folder [*] "*".
    for (const auto& s : script_)
        out += std::string("never asked: ") + KindName(s.kind) + " [" + s.caption.value_or("*") +
               "] \"" + s.text.value_or("*") + "\"\n";
    return out;
}

// Only reports its finding by the return value: a mismatch here does not reach Failed() or
// Verdict(). `index` counts from 0 but the text from 1, so index 2 is described as "request 3", as
// in the failures of Ask.
std::string ScriptedPrompter::CheckMessage(size_t index, const std::string& caption,
                                           const std::string& text, unsigned flags) const {
    if (index >= requests_.size())
        return "only " + std::to_string(requests_.size()) + " requests were made";
    const PromptRequest& r = requests_[index];
    if (r.kind != PromptKind::Message || r.caption != caption || r.text != text || r.flags != flags)
        return "request " + std::to_string(index + 1) + " was " + Describe(r);
    return {};
}

} // namespace orv::ui
