#include "editor/item_rows.h"

#include "common/compare.h"
#include "common/paths.h"
#include "engine/path_rules.h"
#include "strings/orvane_string.h"
#include "ui/prompter.h"

#include <algorithm>
#include <charconv>
#include <numeric>
#include <stdexcept>

namespace orv::editor {

namespace {

// In this and the next three tables an entry's position is its code, so reordering a table changes
// what stored codes mean.
constexpr std::string_view kCategories[] = {str::kCategoryFile, str::kCategoryFolder,
                                            str::kCategoryRegistry};
constexpr std::string_view kTimings[] = {str::kTimingAlways, str::kTimingCompleteOnly,
                                         str::kTimingRealtime, str::kTimingNever};
constexpr std::string_view kYesNo[] = {str::kNo, str::kYes};
constexpr std::string_view kModes[] = {str::kKeep, str::kSynchronize};

std::string CodeText(std::span<const std::string_view> table, int code) {
    if (code >= 0 && static_cast<size_t>(code) < table.size())
        return std::string(table[static_cast<size_t>(code)]);
    return std::to_string(code);
}

// A code that is not in the table comes back from its decimal form (0..255, as the records
// store codes in a byte); any other unknown text gives the entry count.
int CodeFromText(std::span<const std::string_view> table, std::string_view text) {
    int code = TextToCode(table, text);
    // The entry count means no match. Text of more than three characters is not tried as a number.
    if (static_cast<size_t>(code) != table.size() || text.empty() || text.size() > 3) return code;
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be digits of a number beyond the table: with the four timings "7" gives
    // 7, while "2" and "7x" give 4, because code 2 is shown as its text and never as a digit.
    if (ec == std::errc() && end == text.data() + text.size() && value >= 0 && value <= 255 &&
        static_cast<size_t>(value) >= table.size())
        return value;
    return code;
}

bool IsSeparator(char c) {
    return c == '\\' || c == ':';
}

// Position of the last backslash or colon, or npos.
size_t LastSeparator(std::string_view path) {
    return path.find_last_of("\\:");
}

// Up to and including the last separator.
std::string_view FilePath(std::string_view path) {
    size_t p = LastSeparator(path);
    return p == std::string_view::npos ? std::string_view{} : path.substr(0, p + 1);
}

// A path that ends in a separator has an empty name; one without a separator is all name.
std::string_view FileName(std::string_view path) {
    size_t p = LastSeparator(path);
    return p == std::string_view::npos ? path : path.substr(p + 1);
}

// The names between backslashes of a folder part that ends with its separator: "\a\b\" gives
// "", "a", "b" (the text before the first backslash counts as a name, as it does for a path
// without a drive part).
std::vector<std::string_view> SplitNames(std::string_view folder) {
    std::vector<std::string_view> names;
    size_t start = 0;
    for (size_t p = folder.find('\\'); p != std::string_view::npos; p = folder.find('\\', start)) {
        names.push_back(folder.substr(start, p - start));
        start = p + 1;
    }
    // A folder part can also end in a colon; the rest after its last backslash then still counts
    // as a name.
    if (start < folder.size()) names.push_back(folder.substr(start));
    return names;
}

} // namespace

const std::array<ItemColumnSpec, kItemColumnCount> kItemListColumns = {{
    {str::kItemColumnHeaders[0], 60},
    {str::kItemColumnHeaders[1], 0},
    {str::kItemColumnHeaders[2], 150},
    {str::kItemColumnHeaders[3], 0},
    {str::kItemColumnHeaders[4], 70},
    {str::kItemColumnHeaders[5], 70},
    {str::kItemColumnHeaders[6], 0},
    {str::kItemColumnHeaders[7], 0},
    {str::kItemColumnHeaders[8], 0},
    {str::kItemColumnHeaders[9], 100},
}};

std::span<const std::string_view> CategoryTable() {
    return kCategories;
}
std::span<const std::string_view> TimingTable() {
    return kTimings;
}
std::span<const std::string_view> YesNoTable() {
    return kYesNo;
}
std::span<const std::string_view> ModeTable() {
    return kModes;
}

int TextToCode(std::span<const std::string_view> table, std::string_view text) {
    for (size_t i = 0; i < table.size(); ++i)
        if (table[i] == text) return static_cast<int>(i);
    return static_cast<int>(table.size());
}

std::string CategoryCaption(int category) {
    return CodeText(kCategories, category);
}
std::string TimingText(int timing) {
    return CodeText(kTimings, timing);
}
int CategoryFromCaption(std::string_view caption) {
    return CodeFromText(kCategories, caption);
}
int TimingFromText(std::string_view text) {
    return CodeFromText(kTimings, text);
}

size_t VectorRowList::AddRow() {
    rows.emplace_back();
    return rows.size() - 1;
}

// `order` must name each old row exactly once: a row left out is lost, one named twice is doubled.
// An index out of range throws while `rows` is still unchanged.
void VectorRowList::Reorder(const std::vector<size_t>& order) {
    std::vector<ItemRow> sorted;
    sorted.reserve(order.size());
    for (size_t i : order)
        sorted.push_back(rows.at(i));
    rows = std::move(sorted);
}

ItemRow ItemToRow(const TQItem& item, std::string_view subFolder) {
    ItemRow row;
    row.Caption = CategoryCaption(item.Category);
    // The category doubles as the image index, which works because the list images begin with
    // file, folder and registry in code order.
    row.ImageIndex = item.Category < std::size(kCategories) ? item.Category : -1;
    auto& s = row.SubItems;
    s[kColTiming] = TimingText(item.Timing);
    s[kColAddress] = item.Address;
    s[kColDestinationSubFolder] = std::string(subFolder);
    const std::string dash(str::kNotApplicable);
    if (item.Category == kCategoryFolder) {
        s[kColSubFolder] = str::YesNo(item.SubFolder);
        s[kColFileMask] = item.FileMask;
        s[kColExcludeMask] = item.ExcludeMask;
        s[kColSynchronize] = str::SynchronizeName(item.Synchronize);
        s[kColUseTable] = str::YesNo(item.UseTable);
        s[kColCompression] = str::YesNo(item.Compression);
    } else {
        // Relies on the columns from kColSubFolder to kColUseTable being consecutive (2 to 6).
        // Compression stands apart because file rows have it too.
        for (int c = kColSubFolder; c <= kColUseTable; ++c)
            s[c] = dash;
        s[kColCompression] =
            item.Category == kCategoryFile ? std::string(str::YesNo(item.Compression)) : dash;
    }
    return row;
}

TQItem ListItemToItem(const ItemRow& row) {
    const auto& s = row.SubItems;
    TQItem item;
    // The cast loses nothing: the result is a table position, the entry count or a number up to
    // 255. A caption that is neither gives 3, which matches no branch below.
    item.Category = static_cast<uint8_t>(CategoryFromCaption(row.Caption));
    item.Timing = static_cast<uint8_t>(TimingFromText(s[kColTiming]));
    item.Address = s[kColAddress];
    item.DestinationSubFolder = s[kColDestinationSubFolder];
    // TextToCode gives 1 only for "はい": any other text reads as no.
    auto yes = [&](int column) { return TextToCode(kYesNo, s[column]) == 1; };
    // Only columns that apply to the category are read; the rest keep the defaults of TQItem, so a
    // file's "-" does not become a mask.
    if (item.Category == kCategoryFile) {
        item.Compression = yes(kColCompression);
    } else if (item.Category == kCategoryFolder) {
        item.SubFolder = yes(kColSubFolder);
        item.FileMask = s[kColFileMask];
        item.ExcludeMask = s[kColExcludeMask];
        item.Synchronize = TextToCode(kModes, s[kColSynchronize]) == 1;
        item.UseTable = yes(kColUseTable);
        item.Compression = yes(kColCompression);
    }
    return item;
}

bool SameAddress(std::string_view a, std::string_view b) {
    return EqualsNoCase(AdjustTrailingDelimiter(a, false), AdjustTrailingDelimiter(b, false));
}

std::optional<size_t> SetListItem(ItemRowList& list, const TQItem& item, std::optional<size_t> row,
                                  ui::Prompter& prompter, bool keepDuplicate) {
    namespace pc = ui::prompt_code;
    const bool existing = row.has_value();
    size_t placed;
    if (existing) {
        placed = *row;
        if (placed >= list.Count()) throw std::out_of_range("SetListItem: no such row");
    } else {
        for (size_t i = 0; i < list.Count() && !keepDuplicate; ++i)
            if (SameAddress(list.Row(i).SubItems[kColAddress], item.Address)) return std::nullopt;
        placed = list.AddRow();
    }

    struct Other {
        std::string subFolder;
        bool folder;
    };
    std::vector<Other> others;
    const bool placedIsFolder = existing && list.Row(placed).Caption == str::kCategoryFolder;
    for (size_t i = 0; i < list.Count(); ++i) {
        if (i == placed) continue;
        ItemRow r = list.Row(i);
        others.push_back({r.SubItems[kColDestinationSubFolder], r.Caption == str::kCategoryFolder});
    }

    // Sub-folders are compared as they will be stored (tidied) and, as folder names are,
    // without regard to case.
    auto tidy = [&](std::string text) {
        text = NormalizeSubFolder(text);
        if (item.Category == kCategoryFolder && IsBlank(text))
            text = FolderNameFromAddress(text, item.Address);
        return text;
    };
    std::string s = tidy(item.DestinationSubFolder);
    for (bool settled = false; !settled;) {
        // Passes: the first looks for S and S1, pass n for S followed by n; the first pass
        // without a collision gives the number S would take.
        int n = 0;
        bool folderInvolved = false, firstCollided = false, found;
        do {
            ++n;
            found = false;
            const std::string numbered = s + std::to_string(n);
            for (const Other& o : others) {
                if ((n == 1 && EqualsNoCase(o.subFolder, s)) ||
                    EqualsNoCase(o.subFolder, numbered)) {
                    found = true;
                    if (o.folder) folderInvolved = true;
                }
            }
            if (placedIsFolder) folderInvolved = true;
            if (n == 1) firstCollided = found;
        } while (found);
        if (!firstCollided || !folderInvolved) break;

        for (;;) {
            int answer = prompter.Message(list.Owner(), std::string(str::kSubFolderTakenCaption),
                                          std::string(str::kSubFolderTakenText),
                                          pc::kIconQuestion | pc::kBoxYesNo);
            // A box that could not be shown (0) takes the numbered name, so the loop ends.
            if (answer != pc::kNo) {
                s += std::to_string(n);
                settled = true;
                break;
            }
            ui::PromptRequest input;
            input.kind = ui::PromptKind::Input;
            input.owner = list.Owner();
            input.caption = str::kSubFolderReenterCaption;
            input.text = str::kSubFolderReenterPrompt;
            input.initial = s;
            ui::PromptAnswer entered = prompter.Ask(input);
            // The rule of the item properties: a sub-folder stays below the destination.
            auto below = [&](const std::string& text) {
                return item.Category == kCategoryRegistry ? StaysBelow(text)
                                                          : StaysBelow(NormaliseSubFolder(text));
            };
            while (entered.button == pc::kOk && !below(entered.value)) {
                prompter.Message(list.Owner(), std::string(str::kPropItemErrorCaption),
                                 std::string(str::kPropSubFolderOutsideText),
                                 pc::kIconError | pc::kBoxOk);
                input.initial = entered.value;
                entered = prompter.Ask(input);
            }
            if (entered.button == pc::kOk) {
                s = tidy(entered.value);
                break; // the passes start again on the new name
            }
        }
    }

    list.SetRow(placed, ItemToRow(item, s));
    return placed;
}

std::optional<size_t> AddNewItem(ItemRowList& list, ui::Prompter& prompter, uint8_t Category,
                                 uint8_t Timing, const std::string& Address, bool SubFolder,
                                 const std::string& FileMask, const std::string& ExcludeMask,
                                 bool Synchronize, bool UseTable, bool Compression,
                                 const std::string& DestinationSubFolder) {
    TQItem item;
    item.Category = Category;
    item.Timing = Timing;
    item.Address = Address;
    item.SubFolder = SubFolder;
    item.FileMask = FileMask;
    item.ExcludeMask = ExcludeMask;
    item.Synchronize = Synchronize;
    item.UseTable = UseTable;
    item.Compression = Compression;
    item.DestinationSubFolder = DestinationSubFolder;
    // Values that do not apply to the category may be passed in: ItemToRow shows "-" for them.
    return SetListItem(list, item, std::nullopt, prompter);
}

std::string NormalizeSubFolder(std::string_view s) {
    // In UTF-8 a backslash byte is always a backslash (no trail byte takes its value).
    if (!s.empty() && s.back() == '\\') s.remove_suffix(1);
    // "\\server\share\" comes out as "server\share". Two backslashes alone have lost one by now,
    // so they miss this test and come out as one.
    if (s.size() >= 2 && s[0] == '\\' && s[1] == '\\') s.remove_prefix(2);
    return std::string(s);
}

// The cast matters where char is signed: UTF-8 bytes from 0x80 up would be negative and pass for
// blanks. Empty text counts as blank.
bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return static_cast<unsigned char>(c) <= ' '; });
}

std::string FolderNameFromAddress(std::string_view subFolder, std::string_view address) {
    constexpr std::string_view kForbidden = "\\/:,;*?\"<>|";
    std::string out(subFolder);
    // "C:\Data\Logs" gives "CDataLogs". Going byte by byte is sound in UTF-8, as the forbidden
    // characters are ASCII and do not occur inside a longer sequence.
    for (char c : address)
        if (kForbidden.find(c) == std::string_view::npos) out += c;
    if (IsBlank(out)) out = str::kFallbackFolderName;
    return out;
}

std::string ExtractFileDrive(std::string_view path) {
    if (path.size() >= 2 && path[1] == ':') return std::string(path.substr(0, 2));
    if (path.size() >= 2 && path[0] == '\\' && path[1] == '\\') {
        // "\\server\share": up to the backslash after the share, or the end.
        size_t server = path.find('\\', 2);
        if (server == std::string_view::npos) return std::string(path);
        // In "\\server\share\a" the backslashes after server and share are at 8 and 14, so the
        // first 14 characters are the drive. Without a second one the whole path is taken.
        std::string_view drive = path.substr(0, path.find('\\', server + 1));
        // An empty share leaves the backslash after the server at the end: "\\server\" gives
        // "\\server".
        if (drive.back() == '\\') drive.remove_suffix(1);
        return std::string(drive);
    }
    return {};
}

std::string ExtractFileDir(std::string_view path) {
    size_t p = LastSeparator(path);
    if (p == std::string_view::npos) return {};
    // The backslash stays after a colon because "C:" alone means the current folder of that drive,
    // not its root. It also stays when it is the first character, as in "\a.txt".
    if (p > 0 && path[p] == '\\' && !IsSeparator(path[p - 1]))
        return std::string(path.substr(0, p));
    return std::string(path.substr(0, p + 1));
}

// From "C:\Work\Proj\p.txt" to "C:\Work\Data\a.txt" the names are "", "Work", "Proj" and "",
// "Work", "Data". Two are the same, so one "..\" for "Proj" is followed by "Data\" and "a.txt".
std::string ExtractRelativePath(std::string_view base, std::string_view target) {
    const std::string baseDrive = ExtractFileDrive(base), targetDrive = ExtractFileDrive(target);
    if (!EqualsNoCase(baseDrive, targetDrive)) return std::string(target);
    auto withoutDrive = [](std::string_view folder, size_t drive) {
        // The drive part can be longer than the folder part: "\\server\share" has a drive of 14
        // characters but a folder part "\\server\" of 9, and substr would throw.
        return drive >= folder.size() ? std::string_view{} : folder.substr(drive);
    };
    auto b = SplitNames(withoutDrive(FilePath(base), baseDrive.size()));
    auto t = SplitNames(withoutDrive(FilePath(target), targetDrive.size()));
    size_t same = 0;
    while (same < b.size() && same < t.size() && EqualsNoCase(b[same], t[same]))
        ++same;
    std::string out;
    for (size_t i = same; i < b.size(); ++i)
        out += "..\\";
    for (size_t i = same; i < t.size(); ++i) {
        out += t[i];
        out += '\\';
    }
    out += FileName(target);
    return out;
}

// The base is the parent folder without a closing backslash, so its own name counts as a file name
// and stays in the result. The folder "C:\Data\Logs" gives "Data\Logs" and the file
// "C:\Data\a.txt" gives "Data"; a file at a drive's root gives an empty text.
std::string DefaultSubFolder(std::string_view path, bool isFolder) {
    const std::string folder = ExtractFileDir(path);
    return ExtractRelativePath(folder, isFolder ? std::string(path) : folder);
}

int OrdinalCompare(std::string_view a, std::string_view b) {
    int c = a.compare(b);
    return c < 0 ? -1 : c > 0 ? 1 : 0;
}

bool ColumnSortState::Click(int column) {
    size_t k = static_cast<size_t>(column);
    // Read before the fill wipes it; a column out of range throws here with the flags unchanged.
    // Clicks on columns 3, 3, 5, 3 sort ascending, descending, ascending, ascending.
    bool ascending = !flags_.at(k);
    flags_.fill(false);
    flags_[k] = ascending;
    return ascending;
}

void SortRows(ItemRowList& list, int column, bool ascending, const TextCompare& compare) {
    if (column < 0 || column >= kItemColumnCount)
        throw std::out_of_range("SortRows: no such column");
    // Row returns a whole row by value, so the keys are fetched once here instead of at every
    // comparison.
    std::vector<std::string> keys;
    keys.reserve(list.Count());
    for (size_t i = 0; i < list.Count(); ++i) {
        ItemRow r = list.Row(i);
        keys.push_back(column == 0 ? r.Caption : r.SubItems[static_cast<size_t>(column - 1)]);
    }
    std::vector<size_t> order(keys.size());
    // Row numbers are sorted instead of rows: order[k] ends up as the old index of new row k, the
    // form Reorder takes.
    std::iota(order.begin(), order.end(), size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) {
        int c = compare(keys[x], keys[y]);
        // Descending swaps the test rather than reversing the finished order, so equal rows keep
        // their order both ways. Both tests must stay strict, as the sort requires: equal keys may
        // not count as less.
        return ascending ? c < 0 : c > 0;
    });
    list.Reorder(order);
}

void SortOnColumnClick(ItemRowList& list, ColumnSortState& state, int column,
                       const TextCompare& compare) {
    // The click comes first because its result is the direction of this sort.
    bool ascending = state.Click(column);
    SortRows(list, column, ascending, compare);
}

} // namespace orv::editor
