// The INI reader over arbitrary bytes: parse, query, edit and serialise; the serialised text
// must parse back to the same values, and untouched lines must survive.
#include "common/ini.h"
#include "common/text.h"

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    orv::IniDocument doc = orv::IniDocument::Parse(bytes);
    for (const std::string& s : doc.Sections()) {
        for (const std::string& k : doc.Keys(s)) {
            (void)orv::IniInteger(doc, s, k, 0);
            (void)orv::IniDateTime(doc, s, k, 0);
        }
    }
    // The first rewrite may normalise (duplicate code page 932 forms of one character become
    // the preferred one); from then on rewriting is stable.
    std::string once = orv::IniDocument::Parse(doc.Serialize()).Serialize();
    orv::IniDocument again = orv::IniDocument::Parse(once);
    if (again.Serialize() != once) std::abort();
    again.Set("Lists", "C:\\x.ovp", "1");
    again.Set("MessageString", "M1", orv::Cp932ToUtf8Escaped(bytes.substr(0, 40)));
    again.DeleteKey("Project", "Name");
    again.EraseSection("ExecuteOption");
    orv::IniDocument third = orv::IniDocument::Parse(again.Serialize());
    if (third.GetString("Lists", "C:\\x.ovp") != "1") std::abort();
    return 0;
}
