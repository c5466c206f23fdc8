/*
 * Holds an INI text as a list of whole lines, each classed as section, key or other, so that an
 * edit touches only the lines it concerns. Parse decodes the bytes to UTF-8 and passes each line
 * to MakeLine. Lookups get the bounds of a section from FindSection and then search inside them
 * with FindKey; Serialize joins the lines and encodes them again. Indexes from these lookups hold
 * only until lines_ changes. The free functions read values as numbers or dates, and load or
 * rewrite a file around one document.
 */
#include "common/ini.h"

#include "common/compare.h"
#include "common/datetime.h"
#include "common/file_io.h"
#include "common/text.h"

#include <set>

namespace orv {
namespace {

std::string_view Trim(std::string_view s) {
    size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos) return {};
    size_t e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

// Replaces each break character by one blank. A break left inside a value would be written as a
// second line, which the next Parse could take for another key or section.
std::string SingleLine(std::string_view v) {
    std::string out(v);
    for (char& c : out)
        if (c == '\r' || c == '\n') c = ' ';
    return out;
}
} // namespace

// Classes one line and leaves its text untouched. The name is a trimmed copy, while valueStart is
// an offset into the untrimmed text: "  a = 1" gives the name "a" and valueStart 5, just past the
// "=".
IniDocument::Line IniDocument::MakeLine(std::string text) {
    Line line;
    std::string_view t = Trim(text);
    if (!t.empty() && t.front() == '[') {
        // A header without "]" takes the rest of the line as its name; text after the first "]"
        // stays in the line but not in the name.
        size_t close = t.find(']');
        line.kind = Kind::Section;
        line.name = std::string(Trim(
            t.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1)));
    } else if (!t.empty() && t.front() != ';') {
        // The first "=" splits the line, so a value may contain more of them. A line without one
        // stays Other: it is kept, but no key lookup finds it.
        size_t eq = text.find('=');
        if (eq != std::string::npos) {
            line.kind = Kind::Key;
            line.name = std::string(Trim(std::string_view(text).substr(0, eq)));
            line.valueStart = eq + 1;
        }
    }
    // Moved last, because t views into text.
    line.text = std::move(text);
    return line;
}

IniDocument IniDocument::Parse(std::string_view bytes) {
    const std::string text = DecodeSharedText(bytes);
    IniDocument doc;
    size_t pos = 0;
    while (pos < text.size()) {
        // CR LF, a lone CR and a lone LF each end a line. A break at the very end adds no empty
        // line: "a\r\n" gives one line, "a\r\n\r\n" gives two.
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        doc.lines_.push_back(MakeLine(text.substr(pos, end - pos)));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        pos = end + 1;
    }
    return doc;
}

std::string IniDocument::Serialize() const {
    std::string text;
    for (const Line& l : lines_) {
        text += l.text;
        // The last line and lines read with another ending get CR LF too, so the output can differ
        // from the input without any edit.
        text += "\r\n";
    }
    return EncodeSharedText(text);
}

// Sets header to the index of the header line and end to one past its last body line. Neither is
// written on failure, so callers must test the result first.
bool IniDocument::FindSection(std::string_view section, size_t& header, size_t& end) const {
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (lines_[i].kind == Kind::Section && EqualsNoCase(lines_[i].name, section)) {
            header = i;
            end = i + 1;
            while (end < lines_.size() && lines_[end].kind != Kind::Section)
                ++end;
            return true;
        }
    }
    return false;
}

// Searches the lines after header and before end. A caller may pass a smaller end to search only
// part of the body, as Keys does.
size_t IniDocument::FindKey(size_t header, size_t end, std::string_view key) const {
    for (size_t i = header + 1; i < end; ++i)
        if (lines_[i].kind == Kind::Key && EqualsNoCase(lines_[i].name, key)) return i;
    return std::string::npos;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
    size_t header, end;
    if (!FindSection(section, header, end)) return std::nullopt;
    size_t i = FindKey(header, end, key);
    if (i == std::string::npos) return std::nullopt;
    std::string_view v = Trim(std::string_view(lines_[i].text).substr(lines_[i].valueStart));
    // The size test stops a single quote character from counting as both ends. Blanks inside the
    // quotes survive, since trimming came before.
    if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
        v = v.substr(1, v.size() - 2);
    return std::string(v);
}

std::string IniDocument::GetString(std::string_view section, std::string_view key,
                                   std::string_view def) const {
    auto v = Get(section, key);
    // A key that is present with an empty value gives the empty string, not def.
    return v ? *v : std::string(def);
}

bool IniDocument::KeyExists(std::string_view section, std::string_view key) const {
    size_t header, end;
    return FindSection(section, header, end) && FindKey(header, end, key) != std::string::npos;
}

bool IniDocument::SectionExists(std::string_view section) const {
    size_t header, end;
    return FindSection(section, header, end);
}

std::vector<std::string> IniDocument::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    size_t header, end;
    if (!FindSection(section, header, end)) return keys;
    for (size_t i = header + 1; i < end; ++i) {
        if (lines_[i].kind != Kind::Key) continue;
        // Skips a key that already occurs between the header and this line, because Get would
        // never reach the later one.
        if (FindKey(header, i, lines_[i].name) != std::string::npos) continue;
        keys.push_back(lines_[i].name);
    }
    return keys;
}

std::vector<std::string> IniDocument::Sections() const {
    std::vector<std::string> out;
    // The views point at names inside lines_, which must not change while the set is in use. The
    // spelling of the first occurrence is the one returned.
    std::set<std::string_view, NoCaseLess> seen;
    for (const Line& l : lines_)
        if (l.kind == Kind::Section && seen.insert(l.name).second) out.push_back(l.name);
    return out;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    // Stored names are trimmed, so blanks around the key must go before FindKey compares it.
    std::string k = SingleLine(Trim(key));
    std::string text = k + "=" + SingleLine(value);
    size_t header, end;
    if (!FindSection(section, header, end)) {
        lines_.push_back(MakeLine("[" + SingleLine(section) + "]"));
        lines_.push_back(MakeLine(std::move(text)));
        return;
    }
    size_t i = FindKey(header, end, k);
    if (i != std::string::npos) {
        // Keep the key as it was written; only the value changes.
        std::string kept = lines_[i].text.substr(0, lines_[i].valueStart);
        // Built anew through MakeLine so that kind, name and valueStart stay in step with the
        // text. For "Key =old" and the value "new" the kept part is "Key =", which gives "Key
        // =new".
        lines_[i] = MakeLine(kept + SingleLine(value));
        return;
    }
    // Steps back over blank lines so that the new key joins the others and the blanks still part
    // it from the next header. With the header at 0, a key at 1, a blank at 2 and end 3, at
    // becomes 2. It never goes above the line after the header.
    size_t at = end;
    while (at > header + 1 && Trim(lines_[at - 1].text).empty())
        --at;
    lines_.insert(lines_.begin() + static_cast<ptrdiff_t>(at), MakeLine(std::move(text)));
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    size_t header, end;
    if (!FindSection(section, header, end)) return false;
    // Only the first match is removed; a later duplicate in the same section then becomes the one
    // Get finds.
    size_t i = FindKey(header, end, key);
    if (i == std::string::npos) return false;
    lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(i));
    return true;
}

void IniDocument::EraseSection(std::string_view section) {
    size_t header, end;
    // Each erase shifts the lines behind it, so the bounds are looked up again until no header
    // matches.
    while (FindSection(section, header, end))
        lines_.erase(lines_.begin() + static_cast<ptrdiff_t>(header),
                     lines_.begin() + static_cast<ptrdiff_t>(end));
}

void IniDocument::AppendRawLine(std::string_view line) {
    // Classed like a parsed line, so a raw "[name]" or "key=value" is found by later lookups.
    lines_.push_back(MakeLine(SingleLine(line)));
}

// Accepts blanks around the number, one sign and a base prefix. Any other character, or no digit
// at all, gives nothing rather than a partial number.
std::optional<int32_t> ParseIniInteger(std::string_view text) {
    std::string_view t = Trim(text);
    bool neg = false;
    if (!t.empty() && (t[0] == '-' || t[0] == '+')) {
        neg = t[0] == '-';
        t.remove_prefix(1);
    }
    int base = 10;
    // The size test demands something after "0x". A bare "0x" stays decimal and fails at the "x".
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    } else if (t.size() > 1 && t[0] == '$') {
        base = 16;
        t.remove_prefix(1);
    }
    if (t.empty()) return std::nullopt;
    uint64_t v = 0;
    for (char c : t) {
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return std::nullopt;
        v = v * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
        // Tested after each digit, so v is at most 0xFFFFFFFF before the next multiplication and
        // cannot overflow 64 bits.
        if (v > 0xFFFFFFFFull) return std::nullopt;
    }
    if (base == 10) {
        // The negative side reaches one further: "-2147483648" is accepted, "2147483648" is not.
        // Negating in 64 bits avoids an overflow at that bound.
        if (!neg && v > 0x7FFFFFFFull) return std::nullopt;
        if (neg && v > 0x80000000ull) return std::nullopt;
        int64_t s = neg ? -static_cast<int64_t>(v) : static_cast<int64_t>(v);
        return static_cast<int32_t>(s);
    }
    // Hexadecimal covers the full 32 bits, as two's complement.
    auto u = static_cast<uint32_t>(v);
    // Unsigned negation wraps, so "-0x1" becomes 0xFFFFFFFF and returns -1.
    if (neg) u = 0u - u;
    return static_cast<int32_t>(u);
}

int32_t IniInteger(const IniDocument& doc, std::string_view section, std::string_view key,
                   int32_t def) {
    auto v = doc.Get(section, key);
    if (!v) return def;
    auto n = ParseIniInteger(*v);
    // A malformed or out-of-range value gives def, just as a missing key does.
    return n ? *n : def;
}

bool IniBool(const IniDocument& doc, std::string_view section, std::string_view key, bool def) {
    // Any nonzero integer is true. A word such as "true" is not a number and gives def.
    return IniInteger(doc, section, key, def ? 1 : 0) != 0;
}

double IniDateTime(const IniDocument& doc, std::string_view section, std::string_view key,
                   double def) {
    auto v = doc.Get(section, key);
    if (!v) return def;
    auto d = ParseDateTime(*v);
    return d ? *d : def;
}

int LoadIniFile(const std::string& path, IniDocument& doc) {
    std::string bytes;
    int err = io::ReadWholeFile(path, bytes);
    doc = err ? IniDocument() : IniDocument::Parse(bytes);
    return err;
}

int UpdateIniFile(const std::string& path, const std::function<void(IniDocument&)>& change,
                  bool durable) {
    std::string before;
    IniDocument doc;
    if (int err = io::ReadWholeFile(path, before)) {
        // Only a missing file may be written from scratch; anything else would lose its text.
        if (!io::IsNotFoundError(err)) return err;
        before.clear();
    } else {
        doc = IniDocument::Parse(before);
    }
    change(doc);
    std::string after = doc.Serialize();
    // Compares the encoded bytes, so a file with lone LF endings is rewritten even if change did
    // nothing. A missing file with an empty result also compares equal; the existence test lets it
    // be created.
    if (after == before && io::FileExists(path)) return 0;
    return io::ReplaceFileAtomically(path, after, durable);
}

} // namespace orv
