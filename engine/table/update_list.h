#pragma once
// The update list (".upd" beside the project file): one line per copied source file,
// "address=path", where address is the item's Address (folder items with a trailing
// delimiter) and path the full path of the source file. Lines ended by CR LF, sorted without
// regard to case (NoCaseLess on the whole line), each once; code page 932, or UTF-8 with a
// byte-order mark when some line has no code page 932 form (readers take both). An empty list
// is an empty file.
//
// The engine adds a line for every file it copies and saves after every item, so adding is
// O(log n) and saving writes the file in one pass. The lines are held front-coded
// (SortedLines): a list of a whole disk's files costs a few dozen bytes a line.

#include "common/compare.h"
#include "engine/table/sorted_lines.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orv {

class UpdateList {
  public:
    using Lines = SortedLines;

    // Replaces the list with the lines of the file's bytes (either form).
    void Parse(std::string_view bytes);
    // The file's bytes for the list as it is.
    std::string Serialize() const;
    // Parse over the file's bytes; a missing file gives an empty list and 0. Other failures
    // give the system error code and leave the list empty.
    [[nodiscard]] int Load(const std::string& path);
    // Writes Serialize() atomically; 0 or the system error code.
    [[nodiscard]] int Save(const std::string& path);

    // False when the line is empty, holds CR or LF, or is there already (without regard to
    // case; the line held first stays).
    bool Add(std::string_view line);
    bool Add(std::string_view address, std::string_view path);
    bool Erase(std::string_view line);
    // Removes every line of the item with that address (which holds no "="), compared
    // without regard to case; the count removed.
    size_t EraseAddress(std::string_view address);
    // The same, giving the paths of the lines removed, in list order.
    std::vector<std::string> TakeFilesOf(std::string_view address);
    bool Contains(std::string_view line) const { return lines_.count(line) != 0; }
    void Clear();

    const Lines& lines() const { return lines_; }
    size_t size() const { return lines_.size(); }
    bool empty() const { return lines_.empty(); }
    // True when the list changed since it was last loaded or saved.
    bool Modified() const { return modified_; }

  private:
    Lines lines_;
    bool modified_ = false;
};

// "address=path" split at the first "="; nullopt when the line has none.
std::optional<std::pair<std::string, std::string>> SplitUpdateLine(std::string_view line);
std::string MakeUpdateLine(std::string_view address, std::string_view path);

} // namespace orv
