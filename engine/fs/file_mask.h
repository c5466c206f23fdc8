#pragma once
// Wildcard masks as Windows' file enumeration applies them to long names: "*" any run, "?"
// one character, case ignored, with the DOS rules the Win32 layer adds ("*.*" is "*"; "*."
// matches names without an extension; "?" also matches nothing before a dot or at the end;
// "*.txt" does not match "a.txt.bak").
//
// A search enumerates each folder once and matches every mask here. ListFilesInFolder asks
// the file system with the mask and checks each name again here, because some file systems
// (and Wine, whatever the information level) also match the generated 8.3 names, so that
// "*.htm" would list "a.html".

#include <string>
#include <string_view>

namespace orv {

class FileMask {
  public:
    FileMask() = default;
    explicit FileMask(std::u16string_view mask);

    // "*" or "*.*": every name matches, nothing needs checking.
    bool MatchesAll() const { return all_; }
    bool empty() const { return expression_.empty() && !all_; }
    // `name` is one file name (no folder part), in UTF-16 units as the system gives them.
    bool Matches(std::u16string_view name) const;

  private:
    // The mask in the system's internal form: '*', DOS_STAR '<', DOS_QM '>' and DOS_DOT '"'
    // are wildcards (none of them can be part of a file name); everything else is a
    // character, upper-cased.
    std::u16string expression_;
    bool all_ = false;
};

// Convenience over UTF-8 texts; `mask` may carry a folder part, which is ignored.
bool MatchesMask(std::string_view name, std::string_view mask);

} // namespace orv
