#include "platform/atoms_win.h"

#include <windows.h>

namespace orv::platform {

bool LocalAtomExists(const std::wstring& name) {
    return FindAtomW(name.c_str()) != 0;
}

unsigned long AddLocalAtom(const std::wstring& name) {
    return AddAtomW(name.c_str()) != 0 ? 0 : GetLastError();
}

void RemoveLocalAtom(const std::wstring& name) {
    // Bounded: each DeleteAtom drops one reference; a failure would otherwise loop forever.
    for (int i = 0; i < 65536; ++i) {
        ATOM a = FindAtomW(name.c_str());
        if (a == 0 || DeleteAtom(a) != 0) break;
    }
}

} // namespace orv::platform
