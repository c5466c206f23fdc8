// The preview's rows: filters, the item choice, and sorting by each column.
#include "preview/plan_rows.h"

#include <gtest/gtest.h>

namespace orv {
namespace {

// One small plan with each case the rows need. Item 2 has a problem and no entries, item 1 has
// four entries, and item 3 is a registry key. Among an entry's numbers the first is the size and
// the second the source time, as the sorting test relies on.
PreviewPlan Sample() {
    PreviewPlan p;
    p.items = {{1, "C:\\a\\", 0, ""}, {2, "C:\\gone\\", 3, "C:\\gone\\"}, {3, "HKCU\\x", 0, ""}};
    p.entries = {
        {PlanKind::CopyChanged, 1, "C:\\a\\b.txt", "D:\\d\\b.txt", 300, 20, 10},
        {PlanKind::CopyNew, 1, "C:\\a\\A.txt", "D:\\d\\A.txt", 100, 30, 0},
        {PlanKind::Remove, 1, "", "D:\\d\\old.txt", 50, 0, 5},
        {PlanKind::History, 1, "C:\\a\\b.txt", "E:\\h\\1\\b.txt", 300, 20, 0},
        {PlanKind::Registry, 3, "HKCU\\x", "D:\\d\\x.reg", 0, 0, 0},
    };
    return p;
}

// Reduces rows to their file column, so that one list shows both which rows came out and in what
// order. A removal has no source, so its row shows the destination file.
std::vector<std::string> Files(const PreviewPlan& p, const std::vector<PlanRow>& rows) {
    std::vector<std::string> out;
    for (const PlanRow& r : rows) out.push_back(RowFile(p, r));
    return out;
}

TEST(PlanRows, FiltersShowTheirKindsAndProblemsComeFirst) {
    const PreviewPlan p = Sample();
    struct Case {
        PlanFilter filter;
        std::vector<std::string> files;
    } cases[] = {
        {PlanFilter::All,
         {"C:\\gone\\", "C:\\a\\b.txt", "C:\\a\\A.txt", "D:\\d\\old.txt", "C:\\a\\b.txt", "HKCU\\x"}},
        {PlanFilter::Copies, {"C:\\a\\b.txt", "C:\\a\\A.txt"}},
        {PlanFilter::Removals, {"D:\\d\\old.txt"}},
        {PlanFilter::History, {"C:\\a\\b.txt"}},
        {PlanFilter::Registry, {"HKCU\\x"}},
        {PlanFilter::Problems, {"C:\\gone\\"}},
    };
    // All gives six rows: the problem of item 2, then the five entries in plan order. The other
    // filters split the same six without overlap.
    for (const Case& c : cases)
        EXPECT_EQ(Files(p, PlanRows(p, c.filter)), c.files) << static_cast<int>(c.filter);
    // The selected items only (the editor's preview of its selection).
    EXPECT_EQ(Files(p, PlanRows(p, PlanFilter::All, PlanItemsOf(p, {"hkcu\\X"}))),
              std::vector<std::string>{"HKCU\\x"});
    // An address matches whatever its case and with or without the trailing backslash: c:\A finds
    // C:\a\, which is item 1.
    EXPECT_EQ(PlanItemsOf(p, {"c:\\A"}), std::vector<uint32_t>{1});
}

TEST(PlanRows, TheRootOfAPathIsItsDriveOrItsShare) {
    const std::pair<const char*, const char*> cases[] = {
        {"Q:\\backup\\", "Q:\\"},    {"q:", "q:\\"},
        {"\\\\srv\\share\\bk", "\\\\srv\\share\\"}, {"\\\\srv\\share", "\\\\srv\\share\\"},
        {"\\\\srv", ""},              {"\\\\\\x", ""},
        {"relative\\dst", ""},         {"", ""},
    };
    for (const auto& [path, root] : cases) EXPECT_EQ(PathRoot(path), root) << path;
}

// An unreachable destination comes before every row, under every sort, and with any choice
// of items.
TEST(PlanRows, AnUnreachablePlaceIsTheFirstProblemWhateverTheChoice) {
    PreviewPlan p = Sample();
    AddUnreachablePlace(p, "ディスティネーション", "Q:\\bk", 3);
    AddUnreachablePlace(p, "履歴ディスティネーション", "R:\\h", 21);
    EXPECT_EQ(Files(p, PlanRows(p, PlanFilter::Problems)),
              (std::vector<std::string>{"Q:\\bk", "R:\\h", "C:\\gone\\"}));
    std::vector<PlanRow> rows = PlanRows(p, PlanFilter::All, PlanItemsOf(p, {"HKCU\\x"}));
    SortPlanRows(p, rows, PlanColumn::Item, true);
    EXPECT_EQ(Files(p, rows), (std::vector<std::string>{"Q:\\bk", "R:\\h", "HKCU\\x"}));
}

TEST(PlanRows, SortingByEachColumnIsStableAndReversible) {
    const PreviewPlan p = Sample();
    // Each call builds its rows anew in plan order, b.txt before A.txt, so no result depends on an
    // earlier sort.
    auto sorted = [&](PlanColumn c, bool up) {
        auto rows = PlanRows(p, PlanFilter::Copies);
        SortPlanRows(p, rows, c, up);
        return Files(p, rows);
    };
    EXPECT_EQ(sorted(PlanColumn::File, true), (std::vector<std::string>{"C:\\a\\A.txt", "C:\\a\\b.txt"}));
    // Descending by size puts 300 before 100.
    EXPECT_EQ(sorted(PlanColumn::Size, false), (std::vector<std::string>{"C:\\a\\b.txt", "C:\\a\\A.txt"}));
    // Source times 20 and 30 leave the plan's order as it is.
    EXPECT_EQ(sorted(PlanColumn::SourceTime, true), (std::vector<std::string>{"C:\\a\\b.txt", "C:\\a\\A.txt"}));
    // New copies sort before changed ones, the reverse of the plan's order.
    EXPECT_EQ(sorted(PlanColumn::Kind, true), (std::vector<std::string>{"C:\\a\\A.txt", "C:\\a\\b.txt"}));
    // Equal keys keep the plan's order, either way round.
    EXPECT_EQ(sorted(PlanColumn::Item, true), (std::vector<std::string>{"C:\\a\\b.txt", "C:\\a\\A.txt"}));
    // Both rows belong to item 1. Sorting upwards and then turning the list round would put A.txt
    // first, so descending order has to come from the comparison itself.
    EXPECT_EQ(sorted(PlanColumn::Item, false), (std::vector<std::string>{"C:\\a\\b.txt", "C:\\a\\A.txt"}));
}

} // namespace
} // namespace orv
