#include "editor/item_rows.h"

#include "common/win_text.h"

#include <windows.h>

namespace orv::editor {

int UserLocaleCompare(std::string_view a, std::string_view b) {
    std::wstring wa = Wide(a), wb = Wide(b);
    int r = CompareStringW(LOCALE_USER_DEFAULT, 0, wa.data(), static_cast<int>(wa.size()),
                           wb.data(), static_cast<int>(wb.size()));
    // 0 is a failure (bad arguments only); ordinal order keeps the sort well defined then.
    if (r == 0) return OrdinalCompare(a, b);
    return r - CSTR_EQUAL;
}

} // namespace orv::editor
