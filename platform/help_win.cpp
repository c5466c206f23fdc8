#include "platform/help.h"

#include "common/win_text.h"

#include <windows.h>

namespace orv::platform {

namespace {
constexpr UINT kHhHelpContext = 0x000F;
constexpr UINT kHhCloseAll = 0x0012;
using HtmlHelpFn = HWND(WINAPI*)(HWND, LPCWSTR, UINT, DWORD_PTR);
} // namespace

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
    const std::wstring path = Wide(chmPath);
    auto fn = reinterpret_cast<HtmlHelpFn>(entry_);
    return fn(reinterpret_cast<HWND>(static_cast<uintptr_t>(owner)), path.c_str(),
              kHhHelpContext, context) != nullptr;
}

void HtmlHelpService::CloseAll() {
    if (entry_) reinterpret_cast<HtmlHelpFn>(entry_)(nullptr, nullptr, kHhCloseAll, 0);
}

} // namespace orv::platform
