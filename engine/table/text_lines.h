#pragma once
// The line-file form shared by the table index and the update list: lines ended by CR LF in
// code page 932, or UTF-8 after a byte-order mark when some line has no code page 932 form.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orv::table {

// Code page 932 bytes that decode back to exactly `utf8`; nullopt otherwise. Bytes that were
// not valid code page 932 when read (kept as U+F7xx) are written back as they were; a real
// U+F7xx character, which code page 932 cannot hold, makes the result nullopt.
std::optional<std::string> EncodeCp932Exactly(std::string_view utf8);

// Reads either form. Lines may end with CR LF, LF or CR; empty lines are dropped.
std::vector<std::string> DecodeLineFile(std::string_view bytes);

// Joins `lines` with CR LF after each (nothing for none) in code page 932, or UTF-8 with a
// byte-order mark when a line cannot be held in code page 932 exactly.
class LineFileWriter {
public:
    void Add(std::string_view line);
    std::string Finish() const;

private:
    std::string text_;
};

} // namespace orv::table
