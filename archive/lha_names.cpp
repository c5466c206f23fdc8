/*
 * Converts entry names between user text, stored bytes and a form for comparing. When packing,
 * SplitRelativeName checks and splits a name and EncodeName picks one code page for all its parts;
 * DecodeName does the reverse for each stored part. NormalizeEntryName gives the common "\" form
 * on which both EntryKey and SameEntryName build.
 */
#include "archive/lha_names.h"

#include "archive/lha_archive.h"
#include "common/compare.h"
#include "common/text.h"

namespace orv::lha {

// "a//b/" gives "a" and "b", as empty parts are dropped. After a false return `components` may
// hold the parts before the bad one.
bool SplitRelativeName(std::string_view name, std::vector<std::string>& components) {
    components.clear();
    if (name.empty() || name[0] == '\\' || name[0] == '/') return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = name.size();
        std::string_view part = name.substr(start, end - start);
        if (!part.empty()) {
            if (part == "." || part == ".." || part.find(':') != std::string_view::npos)
                return false;
            components.emplace_back(part);
        }
        start = end + 1;
    }
    return !components.empty();
}

StoredName EncodeName(const std::vector<std::string>& components) {
    StoredName out;
    std::vector<std::string> cp932;
    bool all932 = true;
    for (const auto& c : components) {
        auto enc = Utf8ToCp932(c);
        // A header records one code page for the whole name, so a single part that does not fit
        // makes every part UTF-8.
        if (!enc) {
            all932 = false;
            break;
        }
        cp932.push_back(std::move(*enc));
    }
    if (all932) {
        out.components = std::move(cp932);
        out.code_page = kCodePage932;
    } else {
        out.components = components;
        out.code_page = kCodePageUtf8;
    }
    for (const auto& c : out.components)
        for (unsigned char ch : c)
            if (ch >= 0x80) out.ascii = false;
    return out;
}

std::string DecodeName(std::string_view bytes, uint32_t code_page, bool& exact) {
    exact = true;
    if (code_page == kCodePageUtf8) {
        if (IsValidUtf8(bytes)) return std::string(bytes);
    } else {
        std::string out;
        if (Cp932ToUtf8(bytes, out)) return out;
        // Written by a tool that used UTF-8 without saying so.
        if (IsValidUtf8(bytes)) return std::string(bytes);
    }
    exact = false;
    return Cp932ToUtf8Escaped(bytes);
}

// "/a//b/" becomes "a\b\": leading and doubled delimiters go, a trailing one stays as the mark of
// a folder. A name of delimiters alone becomes empty.
std::string NormalizeEntryName(std::string_view name) {
    std::string out;
    bool folder = !name.empty() && (name.back() == '\\' || name.back() == '/');
    size_t start = 0;
    while (start < name.size()) {
        size_t end = name.find_first_of("\\/", start);
        if (end == std::string_view::npos) end = name.size();
        if (end > start) {
            if (!out.empty()) out += '\\';
            out.append(name.substr(start, end - start));
        }
        start = end + 1;
    }
    if (folder && !out.empty()) out += '\\';
    return out;
}

std::string EntryKey(std::string_view name) {
    std::string n = NormalizeEntryName(name);
    if (!n.empty() && n.back() == '\\') n.pop_back();
    return UpcaseText(n);
}

bool SameEntryName(std::string_view a, std::string_view b) {
    std::string x = NormalizeEntryName(a), y = NormalizeEntryName(b);
    if (!x.empty() && x.back() == '\\') x.pop_back();
    if (!y.empty() && y.back() == '\\') y.pop_back();
    return EqualsNoCase(x, y);
}

} // namespace orv::lha
