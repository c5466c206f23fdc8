#include "common/ini.h"

#include "common/compare.h"
#include "common/datetime.h"
#include "common/file_io.h"
#include "common/text.h"

#include <algorithm>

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

void IniDocument::PushLine(Line line) {
    if (line.kind == Kind::Section) {
        Section s;
        s.header = std::move(line);
        sectionIndex_.emplace(UpcaseText(s.header.name), sections_.size());
        sections_.push_back(std::move(s));
        return;
    }
    if (sections_.empty()) {
        preamble_.push_back(std::move(line));
        return;
    }
    Section& s = sections_.back();
    if (s.indexed && line.kind == Kind::Key) {
        if (!s.keys.emplace(UpcaseText(line.name), s.body.size()).second) s.duplicates = true;
    }
    s.body.push_back(std::move(line));
}

IniDocument IniDocument::Parse(std::string_view bytes) {
    const std::string text = DecodeSharedText(bytes);
    IniDocument doc;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = text.size();
        doc.PushLine(MakeLine(text.substr(pos, end - pos)));
        if (end < text.size() && text[end] == '\r' && end + 1 < text.size() &&
            text[end + 1] == '\n')
            ++end;
        pos = end + 1;
    }
    return doc;
}

std::string IniDocument::Serialize() const {
    std::string text;
    auto put = [&](const Line& l) {
        if (l.kind == Kind::Deleted) return;
        text += l.text;
        text += "\r\n";
    };
    for (const Line& l : preamble_)
        put(l);
    for (const Section& s : sections_) {
        put(s.header);
        for (const Line& l : s.body)
            put(l);
    }
    return EncodeSharedText(text);
}

void IniDocument::IndexSections() {
    sectionIndex_.clear();
    for (size_t i = 0; i < sections_.size(); ++i)
        sectionIndex_.emplace(UpcaseText(sections_[i].header.name), i);
}

const IniDocument::Section* IniDocument::FindSection(std::string_view section) const {
    auto it = sectionIndex_.find(UpcaseText(section));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

IniDocument::Section* IniDocument::FindSection(std::string_view section) {
    auto it = sectionIndex_.find(UpcaseText(section));
    return it == sectionIndex_.end() ? nullptr : &sections_[it->second];
}

void IniDocument::IndexKeys(const Section& s) {
    if (s.indexed) return;
    s.keys.clear();
    s.duplicates = false;
    for (size_t i = 0; i < s.body.size(); ++i)
        if (s.body[i].kind == Kind::Key && !s.keys.emplace(UpcaseText(s.body[i].name), i).second)
            s.duplicates = true;
    s.indexed = true;
}

size_t IniDocument::FindKey(const Section& s, std::string_view key) {
    IndexKeys(s);
    auto it = s.keys.find(UpcaseText(key));
    return it == s.keys.end() ? std::string::npos : it->second;
}

std::optional<std::string> IniDocument::Get(std::string_view section, std::string_view key) const {
    const Section* s = FindSection(section);
    if (!s) return std::nullopt;
    size_t i = FindKey(*s, key);
    if (i == std::string::npos) return std::nullopt;
    const Line& line = s->body[i];
    std::string_view v = Trim(std::string_view(line.text).substr(line.valueStart));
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
    const Section* s = FindSection(section);
    return s && FindKey(*s, key) != std::string::npos;
}

bool IniDocument::SectionExists(std::string_view section) const {
    return FindSection(section) != nullptr;
}

std::vector<std::string> IniDocument::Keys(std::string_view section) const {
    std::vector<std::string> keys;
    const Section* s = FindSection(section);
    if (!s) return keys;
    IndexKeys(*s);
    for (size_t i = 0; i < s->body.size(); ++i) {
        const Line& l = s->body[i];
        if (l.kind != Kind::Key) continue;
        // Each key once, at its first line.
        if (s->duplicates && s->keys.find(UpcaseText(l.name))->second != i) continue;
        keys.push_back(l.name);
    }
    return keys;
}

std::vector<std::string> IniDocument::Sections() const {
    std::vector<std::string> out;
    for (size_t i = 0; i < sections_.size(); ++i) {
        auto it = sectionIndex_.find(UpcaseText(sections_[i].header.name));
        if (it != sectionIndex_.end() && it->second == i) out.push_back(sections_[i].header.name);
    }
    return out;
}

void IniDocument::Set(std::string_view section, std::string_view key, std::string_view value) {
    std::string k = SingleLine(Trim(key));
    std::string text = k + "=" + SingleLine(value);
    Section* s = FindSection(section);
    if (!s) {
        PushLine(MakeLine("[" + SingleLine(section) + "]"));
        PushLine(MakeLine(std::move(text)));
        return;
    }
    size_t i = FindKey(*s, k);
    if (i != std::string::npos) {
        // Keep the key as it was written; only the value changes.
        Line& line = s->body[i];
        std::string kept = line.text.substr(0, line.valueStart);
        line = MakeLine(kept + SingleLine(value));
        return;
    }
    // A new key goes after the section's last line that is not blank; the lines it moves are
    // blank (or deleted), so no indexed key moves.
    size_t at = s->body.size();
    while (at > 0 && (s->body[at - 1].kind == Kind::Deleted || Trim(s->body[at - 1].text).empty()))
        --at;
    Line line = MakeLine(std::move(text));
    if (line.kind == Kind::Key) s->keys.emplace(UpcaseText(line.name), at);
    s->body.insert(s->body.begin() + static_cast<ptrdiff_t>(at), std::move(line));
}

bool IniDocument::DeleteKey(std::string_view section, std::string_view key) {
    Section* s = FindSection(section);
    if (!s) return false;
    size_t i = FindKey(*s, key);
    if (i == std::string::npos) return false;
    s->body[i].kind = Kind::Deleted;
    if (s->duplicates)
        s->indexed = false;
    else
        s->keys.erase(UpcaseText(s->body[i].name));
    return true;
}

void IniDocument::EraseSection(std::string_view section) {
    const std::string name = UpcaseText(section);
    const size_t before = sections_.size();
    sections_.erase(
        std::remove_if(sections_.begin(), sections_.end(),
                       [&](const Section& s) { return UpcaseText(s.header.name) == name; }),
        sections_.end());
    if (sections_.size() != before) IndexSections();
}

void IniDocument::AppendRawLine(std::string_view line) {
    PushLine(MakeLine(SingleLine(line)));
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
    std::string bytes;
    IniDocument doc;
    bool exists = true;
    if (int err = io::ReadWholeFile(path, bytes)) {
        // Only a missing file may be written from scratch; anything else would lose its text.
        if (!io::IsNotFoundError(err)) return err;
        exists = false;
    } else {
        doc = IniDocument::Parse(bytes);
    }
    // Compared as the document reads, not as the file's bytes: a file that does not come back
    // byte for byte from its lines (lone line ends, a file that is no INI text at all) is
    // written only when a change was made to it.
    const std::string before = exists ? doc.Serialize() : std::string();
    bytes.clear();
    change(doc);
    std::string after = doc.Serialize();
    if (exists && after == before) return 0;
    return io::ReplaceFileAtomically(path, after, durable);
}

} // namespace orv
