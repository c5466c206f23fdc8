#pragma once
// Named flags in the process's local atom table. Every instance of a name counts: a name added
// twice stays until it has been deleted twice, so "remove" deletes every instance.
#ifndef _WIN32
#error "Win32 only"
#endif

#include <string>

namespace orv::platform {

bool LocalAtomExists(const std::wstring& name);
// 0 or the system's error code.
[[nodiscard]] unsigned long AddLocalAtom(const std::wstring& name);
void RemoveLocalAtom(const std::wstring& name);

} // namespace orv::platform
