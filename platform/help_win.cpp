#include "platform/help.h"

#include "common/win_text.h"

#include <windows.h>

namespace orv::platform {

namespace {
constexpr UINT kHhDisplayTopic = 0x0000;
constexpr UINT kHhCloseAll = 0x0012;
using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

struct Topic {
    unsigned context;
    const char* page;
    const char* anchor; // empty: the top of the page
};

// One row per context number the programs open. Numbers 1 to 13, 80 and 81 name windows' topics; the
// item-mode controls of the properties dialog share 1 to 9 with them and open those topics.
const Topic kTopics[] = {
    {1, "index.htm", ""},
    {2, "item_properties.htm", "c2"},
    {3, "tray.htm", ""},
    {4, "editor.htm", ""},
    {5, "item_properties.htm", ""},
    {6, "project_properties.htm", ""},
    {7, "program_properties.htm", ""},
    {8, "new_project.htm", ""},
    {9, "wizard.htm", ""},
    {10, "project_properties.htm", "c10"},
    {11, "select_run.htm", ""},
    {12, "time_setting.htm", ""},
    {13, "admin.htm", ""},
    {80, "restore.htm", ""},
    {81, "preview.htm", ""},
};

// Control numbers that open their own section: the page and the ranges it holds.
struct Range {
    unsigned first, last;
    const char* page;
};
const Range kControlRanges[] = {
    {14, 34, "project_properties.htm"},
    {51, 75, "program_properties.htm"},
    {101, 105, "new_project.htm"},
    {151, 152, "wizard.htm"},
    {161, 167, "wizard.htm"},
    {171, 173, "wizard.htm"},
    {201, 205, "time_setting.htm"},
    {211, 211, "select_run.htm"},
    {301, 306, "admin.htm"},
};

} // namespace

std::string HelpTopic(unsigned context) {
    for (const Topic& t : kTopics)
        if (t.context == context)
            return *t.anchor ? std::string(t.page) + "#" + t.anchor : std::string(t.page);
    for (const Range& r : kControlRanges)
        if (context >= r.first && context <= r.last)
            return std::string(r.page) + "#c" + std::to_string(context);
    return "index.htm";
}

std::string HelpTopicUrl(const std::string& chmPath, unsigned context) {
    return chmPath + "::/" + HelpTopic(context);
}

HtmlHelpService::~HtmlHelpService() {
    if (module_) FreeLibrary(static_cast<HMODULE>(module_));
}

bool HtmlHelpService::Load() {
    if (entry_) return true;
    if (!module_) module_ = LoadLibraryW(L"hhctrl.ocx");
    if (!module_) return false;
    entry_ = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module_), "HtmlHelpW"));
    return entry_ != nullptr;
}

bool HtmlHelpService::ShowContext(unsigned long owner, const std::string& chmPath,
                                  unsigned context) {
    if (!Load()) return false;
    const std::wstring url = Wide(HelpTopicUrl(chmPath, context));
    auto fn = reinterpret_cast<HtmlHelpFn>(entry_);
    return fn(reinterpret_cast<HWND>(static_cast<uintptr_t>(owner)), url.c_str(), kHhDisplayTopic,
              0) != nullptr;
}

bool HelpWithoutFile::ShowContext(unsigned long owner, const std::string& chmPath,
                                  unsigned context) {
    const DWORD a = GetFileAttributesW(WinPath(chmPath).c_str());
    if (a != INVALID_FILE_ATTRIBUTES && !(a & FILE_ATTRIBUTE_DIRECTORY))
        return inner_ && inner_->ShowContext(owner, chmPath, context);
    if (!told_) {
        told_ = true;
        if (tell_) tell_(owner, chmPath);
    }
    return false;
}

void HtmlHelpService::CloseAll() {
    if (entry_) reinterpret_cast<HtmlHelpFn>(entry_)(nullptr, nullptr, kHhCloseAll, 0);
}

} // namespace orv::platform
