#pragma once
// The editor's item list is its working copy of a project's items: one row per TQItem, in item
// order, each code shown as a fixed text. This file maps items to rows and back and holds the
// rules applied whenever an item is placed into the list (no two rows with one address, no
// destination sub-folder shared with a folder row, the sub-folder normalised), the default
// sub-folder of a new item and the order of rows after a header click. Portable: the list is
// reached through ItemRowList, questions through the prompter, the locale's comparison through
// a function passed in.

#include "project/project_records.h"
#include "ui/prompter.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace orv::editor {

// The sub-items of a row, after its caption (the category).
enum ItemColumn : int {
    kColTiming = 0,
    kColAddress = 1,
    kColSubFolder = 2,
    kColFileMask = 3,
    kColExcludeMask = 4,
    kColSynchronize = 5,
    kColUseTable = 6,
    kColCompression = 7,
    kColDestinationSubFolder = 8,
};
inline constexpr int kItemSubItemCount = 9;
inline constexpr int kItemColumnCount = 10; // the caption and the nine sub-items

struct ItemRow {
    std::string Caption;
    std::array<std::string, kItemSubItemCount> SubItems{};
    int ImageIndex = -1; // the image of the category in the list's small image list

    bool operator==(const ItemRow&) const = default;
};

struct ItemColumnSpec {
    std::string_view Header;
    int Width; // pixels at 96 DPI; 0 for the list control's standard width
};
// The columns of the item list in order: the caption, then sub-items 0 to 8.
extern const std::array<ItemColumnSpec, kItemColumnCount> kItemListColumns;

// The text tables. A code shows as its entry; a text goes back to the position of the first
// equal entry (compared byte for byte), or to the table's entry count when none is equal.
std::span<const std::string_view> CategoryTable();
std::span<const std::string_view> TimingTable();
std::span<const std::string_view> YesNoTable();
std::span<const std::string_view> ModeTable();
int TextToCode(std::span<const std::string_view> table, std::string_view text);

// A category or timing code beyond its table (only a hand-edited project file holds one)
// shows as its decimal number and reads back as that number, so that the editor keeps it.
std::string CategoryCaption(int category);
std::string TimingText(int timing);
int CategoryFromCaption(std::string_view caption);
int TimingFromText(std::string_view text);

// The rows as the list control holds them. Row indexes are in list order.
class ItemRowList {
  public:
    virtual ~ItemRowList() = default;
    virtual size_t Count() const = 0;
    virtual ItemRow Row(size_t index) const = 0;
    virtual void SetRow(size_t index, const ItemRow& row) = 0;
    // Appends a row with an empty caption and nine empty sub-items; returns its index.
    virtual size_t AddRow() = 0;
    // Puts the rows in a new order: new row k is the old row order[k].
    virtual void Reorder(const std::vector<size_t>& order) = 0;
    // The window that owns the list's questions (HWND as an integer; 0 for none).
    virtual unsigned long Owner() const { return 0; }
};

// Rows kept in memory, for logic that needs no control (and for tests).
class VectorRowList : public ItemRowList {
  public:
    std::vector<ItemRow> rows;
    unsigned long owner = 0;

    size_t Count() const override { return rows.size(); }
    ItemRow Row(size_t index) const override { return rows.at(index); }
    void SetRow(size_t index, const ItemRow& row) override { rows.at(index) = row; }
    size_t AddRow() override;
    void Reorder(const std::vector<size_t>& order) override;
    unsigned long Owner() const override { return owner; }
};

// The row of `item` with `subFolder` as its destination sub-folder (caption, image and every
// sub-item; "-" where a column does not apply to the category).
ItemRow ItemToRow(const TQItem& item, std::string_view subFolder);
// The reverse mapping: a file row always gives Synchronize false and empty masks.
TQItem ListItemToItem(const ItemRow& row);

// Places `item` into the list: appended when `row` is empty (unless a row already shows its
// address: then nothing happens and nothing is said), otherwise written over that row. A
// destination sub-folder that another row uses, when a folder row is among those involved,
// is settled with the user: numbered, or entered again. Returns the row placed, or nothing for
// a dropped duplicate; a placed row means the project has changed.
// Addresses are compared without regard to case and to a trailing backslash. Loading passes
// `keepDuplicate`: a second row of one address that a project file holds stays visible (and is
// saved again) instead of silently vanishing from the file at the next save.
std::optional<size_t> SetListItem(ItemRowList& list, const TQItem& item, std::optional<size_t> row,
                                  ui::Prompter& prompter, bool keepDuplicate = false);
// Whether two addresses name the same file, folder or key.
bool SameAddress(std::string_view a, std::string_view b);

// Builds an item from these values, in this order, and places it as a new row.
std::optional<size_t> AddNewItem(ItemRowList& list, ui::Prompter& prompter, uint8_t Category,
                                 uint8_t Timing, const std::string& Address, bool SubFolder,
                                 const std::string& FileMask, const std::string& ExcludeMask,
                                 bool Synchronize, bool UseTable, bool Compression,
                                 const std::string& DestinationSubFolder);

// One trailing backslash removed, then two leading backslashes.
std::string NormalizeSubFolder(std::string_view subFolder);
// Empty after removing leading and trailing blanks and control characters.
bool IsBlank(std::string_view text);
// A blank sub-folder of a folder item followed by the address without the characters a folder
// name cannot hold; "Folder" when that is still blank.
std::string FolderNameFromAddress(std::string_view subFolder, std::string_view address);

// Path rules, with backslash and colon as separators.
// The drive part: "C:" or "\\server\share" (empty for a relative path).
std::string ExtractFileDrive(std::string_view path);
// The folder part: up to the last separator, whose backslash is dropped unless a colon or a
// backslash stands before it: C:\Data\a.txt gives C:\Data, C:\a.txt gives C:\ .
std::string ExtractFileDir(std::string_view path);
// The path of `target` relative to the folder of `base` (each taken up to its last
// separator); `target` itself when the drive parts differ.
std::string ExtractRelativePath(std::string_view base, std::string_view target);
// The destination sub-folder a new item receives from its path: a folder item the path
// relative to its parent's parent, a file item the name of its folder.
std::string DefaultSubFolder(std::string_view path, bool isFolder);

// Sorting on a header click. The comparison gives <0, 0 or >0; the program passes the user
// default locale's (UserLocaleCompare), a test whatever shows the order.
using TextCompare = std::function<int(std::string_view, std::string_view)>;
int OrdinalCompare(std::string_view a, std::string_view b);

// One direction flag per column, all false at first: a click inverts its column's flag and
// clears the others, so the first click sorts ascending and the next one descending.
class ColumnSortState {
  public:
    // Returns whether the rows are now to be sorted ascending.
    bool Click(int column);
    bool Flag(int column) const { return flags_.at(static_cast<size_t>(column)); }

  private:
    std::array<bool, kItemColumnCount> flags_{};
};

// Sorts the rows by one column (0 the caption, k > 0 sub-item k - 1); equal rows keep their
// order. A sort changes the item order, so the project has changed afterwards.
void SortRows(ItemRowList& list, int column, bool ascending, const TextCompare& compare);
// lsvFileListColumnClick: the flag, then the sort.
void SortOnColumnClick(ItemRowList& list, ColumnSortState& state, int column,
                       const TextCompare& compare);

#ifdef _WIN32
// CompareStringW of the user default locale with no flags.
int UserLocaleCompare(std::string_view a, std::string_view b);
#endif

} // namespace orv::editor
