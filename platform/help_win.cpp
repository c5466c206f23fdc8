#include "platform/help_win.h"

#include "common/win_text_win.h"

#include <windows.h>

namespace orv::platform {

namespace {
constexpr UINT kHhDisplayTopic = 0x0000;
constexpr UINT kHhCloseAll = 0x0012;
using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);

} // namespace

std::string HelpTopicUrl(const std::string& chmPath, const std::string& topic) {
    return chmPath + "::/" + topic;
}

HtmlHelpService::~HtmlHelpService() {
    if (module_) FreeLibrary(static_cast<HMODULE>(module_));
}

bool HtmlHelpService::Load() {
    if (entry_) return true;
    // A failed load leaves module_ null, so the next request tries again. A library that loaded
    // without the entry point is kept and not loaded twice.
    if (!module_) module_ = LoadLibraryW(L"hhctrl.ocx");
    if (!module_) return false;
    entry_ = reinterpret_cast<void*>(GetProcAddress(static_cast<HMODULE>(module_), "HtmlHelpW"));
    return entry_ != nullptr;
}

bool HtmlHelpService::ShowContext(unsigned long owner, const std::string& chmPath,
                                  unsigned context) {
    if (!Load()) return false;
    const std::wstring url = Wide(HelpTopicUrl(chmPath, topicOf_(context)));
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
    // Does not load the library: without an entry point this object has opened no viewer.
    if (entry_) reinterpret_cast<HtmlHelpFn>(entry_)(nullptr, nullptr, kHhCloseAll, 0);
}

} // namespace orv::platform
