// The update list from arbitrary bytes, in memory. Beyond not crashing or hanging it checks
// that every line read is one the list may hold, that writing and reading back gives the same
// lines and, from then on, the same bytes, and that taking an item's lines takes exactly the
// lines of that address.
#include "common/compare.h"
#include "engine/table/update_list.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    orv::UpdateList list;
    list.Parse(bytes);
    if (list.Modified()) std::abort();
    for (const std::string& line : list.lines())
        if (line.empty() || line.find_first_of("\r\n") != std::string::npos) std::abort();

    const std::string once = list.Serialize();
    orv::UpdateList again;
    again.Parse(once);
    if (!std::equal(list.lines().begin(), list.lines().end(), again.lines().begin(),
                    again.lines().end()))
        std::abort();
    if (again.Serialize() != once) std::abort();

    // The address of the first line that has one: its lines go, every other line stays.
    for (const std::string& line : list.lines()) {
        auto split = orv::SplitUpdateLine(line);
        if (!split) continue;
        const std::string address = split->first;
        size_t of = 0;
        for (const std::string& l : list.lines()) {
            auto s = orv::SplitUpdateLine(l);
            of += s && orv::EqualsNoCase(s->first, address);
        }
        const size_t before = again.size();
        std::vector<std::string> files = again.TakeFilesOf(address);
        if (files.size() != of || again.size() != before - of) std::abort();
        for (const std::string& l : again.lines()) {
            auto s = orv::SplitUpdateLine(l);
            if (s && orv::EqualsNoCase(s->first, address)) std::abort();
        }
        for (const std::string& f : files)
            if (!again.Add(address, f) || !again.Contains(orv::MakeUpdateLine(address, f)))
                std::abort();
        break;
    }
    if (again.size() != list.size()) std::abort();
    return 0;
}
