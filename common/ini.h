#pragma once
// The INI document of the project files, project lists and Orvane.ini.
//
// Form: lines ended by CR LF, code page 932 (UTF-8 with a byte-order mark when some text has
// no code page 932 form; readers take both). Section names and keys are compared without
// regard to case and the first match wins; on reading, surrounding blanks and one pair of
// enclosing quotes are dropped from a value. Writing keeps every other line as it was
// (comments, blank lines, unknown keys, bytes that are not valid code page 932); a new key is
// added at the end of its section, a new section at the end of the file.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace orv {

class IniDocument {
  public:
    static IniDocument Parse(std::string_view bytes);
    std::string Serialize() const;

    std::optional<std::string> Get(std::string_view section, std::string_view key) const;
    std::string GetString(std::string_view section, std::string_view key,
                          std::string_view def = {}) const;
    bool KeyExists(std::string_view section, std::string_view key) const;
    bool SectionExists(std::string_view section) const;
    // Keys of the section's first occurrence, in file order, each once (first match).
    std::vector<std::string> Keys(std::string_view section) const;
    std::vector<std::string> Sections() const;

    // Values are single lines: CR and LF are written as blanks.
    void Set(std::string_view section, std::string_view key, std::string_view value);
    bool DeleteKey(std::string_view section, std::string_view key);
    // Removes every occurrence of the section with all its lines.
    void EraseSection(std::string_view section);
    // Lines written before the first section when the document is still empty of lines.
    void AppendRawLine(std::string_view line);
    bool Empty() const { return preamble_.empty() && sections_.empty(); }

  private:
    enum class Kind { Other, Section, Key, Deleted };
    struct Line {
        Kind kind = Kind::Other;
        std::string text; // the whole line as read or written (UTF-8)
        std::string name; // section name or key, trimmed
        size_t valueStart = 0;
    };
    // A section's header line and the lines up to the next header. Keys are found through an
    // index of the first line of each key (built when first needed), so that a list of many
    // thousand entries costs the same per key as a short one. A deleted key stays as a line
    // that is never written, so that deleting does not move the lines after it.
    struct Section {
        Line header;
        std::vector<Line> body;
        // Built on first lookup, also by const readers.
        mutable std::unordered_map<std::string, size_t> keys; // upper-cased key -> body index
        mutable bool indexed = false;
        mutable bool duplicates = false; // a key occurs twice: deleting one uncovers the next
    };
    static Line MakeLine(std::string text);
    void PushLine(Line line);
    Section* FindSection(std::string_view section);
    const Section* FindSection(std::string_view section) const;
    static void IndexKeys(const Section& s);
    // Body index of the key's first line in the section, or npos.
    static size_t FindKey(const Section& s, std::string_view key);
    void IndexSections();

    std::vector<Line> preamble_; // lines before the first section
    std::vector<Section> sections_;
    std::unordered_map<std::string, size_t> sectionIndex_; // upper-cased name -> first
};

// Value encodings.
std::optional<int32_t> ParseIniInteger(std::string_view text); // decimal, 0x or $ hexadecimal
int32_t IniInteger(const IniDocument& doc, std::string_view section, std::string_view key,
                   int32_t def);
bool IniBool(const IniDocument& doc, std::string_view section, std::string_view key, bool def);
double IniDateTime(const IniDocument& doc, std::string_view section, std::string_view key,
                   double def);
inline std::string IniBoolText(bool v) {
    return v ? "1" : "0";
}

// File access: 0 or a system error code (the document is empty after an error).
[[nodiscard]] int LoadIniFile(const std::string& path, IniDocument& doc);
// Reads the file (a missing file reads as empty; any other read error leaves the file alone and
// is returned), lets `change` edit the document and, when the text changed, replaces the file
// atomically. Returns 0 or a system error code.
[[nodiscard]] int UpdateIniFile(const std::string& path, const std::function<void(IniDocument&)>& change,
                  bool durable = true);

} // namespace orv
