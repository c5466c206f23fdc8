#pragma once
// The HTML help file opened at a context number, behind an interface so that tests record
// the request instead of opening the viewer.
#ifndef _WIN32
#error "Win32 only"
#endif

#include <functional>
#include <string>

namespace orv::platform {

// "<chm>::/<topic>", as HH_DISPLAY_TOPIC takes it.
std::string HelpTopicUrl(const std::string& chmPath, const std::string& topic);

class Help {
  public:
    virtual ~Help() = default;
    // Opens `chmPath` at the topic of `context`; false when the viewer did not open.
    virtual bool ShowContext(unsigned long owner, const std::string& chmPath, unsigned context) = 0;
    virtual void CloseAll() = 0;
};

// HtmlHelpW of hhctrl.ocx, loaded when first needed so that a system without it still runs.
// `topicOf` gives the page (with "#anchor" for one control) of a context number: the
// programs' own table, help::HelpTopic.
class HtmlHelpService : public Help {
  public:
    using TopicOf = std::string (*)(unsigned context);
    explicit HtmlHelpService(TopicOf topicOf) : topicOf_(topicOf) {}
    ~HtmlHelpService() override;
    bool ShowContext(unsigned long owner, const std::string& chmPath, unsigned context) override;
    void CloseAll() override;

  private:
    bool Load();
    TopicOf topicOf_;
    void* module_ = nullptr;
    void* entry_ = nullptr;
};

// Help that may have no file to show: the program runs without its help file, and a request
// for help then tells the user once (through `tellMissing`, with the path that was asked for)
// that help is unavailable; later requests do nothing until the file is there again.
class HelpWithoutFile : public Help {
  public:
    using Tell = std::function<void(unsigned long owner, const std::string& chmPath)>;
    HelpWithoutFile(Help* inner, Tell tellMissing) : inner_(inner), tell_(std::move(tellMissing)) {}
    bool ShowContext(unsigned long owner, const std::string& chmPath, unsigned context) override;
    void CloseAll() override {
        if (inner_) inner_->CloseAll();
    }
    bool Told() const { return told_; }

  private:
    Help* inner_;
    Tell tell_;
    bool told_ = false;
};

} // namespace orv::platform
