#pragma once
// The prompter of the programs: real message boxes (brought to the foreground, since the
// resident program asks from the tray), an input box, the common file dialogs and the folder
// browser. Texts are UTF-8; file filters are "description|pattern|..." pairs.
#ifndef _WIN32
#error "Win32 only"
#endif

#include "ui/prompter.h"

namespace orv::ui {

class SystemPrompter : public Prompter {
  public:
    // For file dialogs, request.flags adds OFN_* flags to the defaults (with
    // OFN_ALLOWMULTISELECT the chosen files' full paths come one per line); for the folder
    // browser, request.text is the instruction shown above the tree.
    PromptAnswer Ask(const PromptRequest& request) override;
};

// The input box on its own: caption, prompt and default; IDOK with the text or IDCANCEL.
PromptAnswer ShowInputBox(unsigned long owner, const std::string& caption,
                          const std::string& prompt, const std::string& initial);

} // namespace orv::ui
