#pragma once
// The HTML help file opened at a context number, behind an interface so that tests record
// the request instead of opening the viewer.
#ifndef _WIN32
#error "Win32 only"
#endif

#include <string>

namespace orv::platform {

class Help {
  public:
    virtual ~Help() = default;
    // Opens `chmPath` at `context` (HH_HELP_CONTEXT); false when the viewer did not open.
    virtual bool ShowContext(unsigned long owner, const std::string& chmPath,
                             unsigned context) = 0;
    virtual void CloseAll() = 0;
};

// HtmlHelpW of hhctrl.ocx, loaded when first needed so that a system without it still runs.
class HtmlHelpService : public Help {
  public:
    ~HtmlHelpService() override;
    bool ShowContext(unsigned long owner, const std::string& chmPath, unsigned context) override;
    void CloseAll() override;

  private:
    bool Load();
    void* module_ = nullptr;
    void* entry_ = nullptr;
};

} // namespace orv::platform
