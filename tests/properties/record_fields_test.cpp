#include "project/record_fields.h"

#include "common/ini.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>

namespace orv {
namespace {

// Every key once per table, every member once: a row copied and not renamed would bind two
// controls or two keys to one value.
template <class R> void ExpectDistinct(std::span<const RecordField<R>> table) {
    std::set<std::string> keys;
    std::set<size_t> members;
    for (const auto& f : table) {
        EXPECT_TRUE(keys.insert(f.key).second) << f.key;
        // Distinct members of one record give distinct offsets.
        R probe{};
        // The rows hold member pointers of different types, so a visit is needed to reach each
        // one. The offset is measured on a real object because offsetof cannot take a pointer
        // chosen at run time.
        size_t offset = std::visit(
            [&](auto member) {
                return static_cast<size_t>(reinterpret_cast<const char*>(&(probe.*member)) -
                                           reinterpret_cast<const char*>(&probe));
            },
            f.ref);
        EXPECT_TRUE(members.insert(offset).second) << f.key;
    }
}

TEST(RecordFields, KeysAndMembersAreDistinct) {
    ExpectDistinct(ProjectFields());
    ExpectDistinct(ExecuteFields());
    ExpectDistinct(ItemFields());
}

TEST(RecordFields, MissingKeysGiveTheFormatsDefaults) {
    IniDocument empty;
    TQItem item;
    ReadFields(empty, "Item0", ItemFields(), item);
    EXPECT_EQ(item, DefaultItem());
    TQExecuteSection e;
    ReadFields(empty, "ExecuteOption", ExecuteFields(), e);
    EXPECT_EQ(e.Interval, 90);
    EXPECT_EQ(e.IdleTime, 5);
    EXPECT_EQ(e.PerfectInterval, 5);
    TQProjectSection p;
    // Taken before the read, because missing dates default to the current time and must not be
    // earlier than this.
    const DateTime before = NowLocal();
    ReadFields(empty, "Project", ProjectFields(), p);
    EXPECT_EQ(p.Version, 1);
    EXPECT_EQ(p.ErrorRange, 3);
    EXPECT_EQ(p.PreviousExecuted, 0);
    EXPECT_GE(p.FirstCreatedDate, before);
    EXPECT_EQ(p.FirstCreatedDate, p.UpdateDate); // one time for the whole record
    EXPECT_EQ(p.FirstCreatedDate, p.LastExecutedDate);
}

// Writing does not simply copy the record: version 7 is stored as 1, and 0xFF is reduced to 7, the
// three trigger bits.
TEST(RecordFields, RulesOfTheStoredValues) {
    TQProjectSection p;
    p.Version = 7;
    p.PreviousExecuted = 0;
    TQExecuteSection e;
    e.Appointment = 0xFF;
    IniDocument d;
    WriteFields(d, "Project", ProjectFields(), p);
    WriteFields(d, "ExecuteOption", ExecuteFields(), e);
    EXPECT_EQ(d.GetString("Project", "Version"), "1");
    // Day 40000 falls in 2009, so the 0 held by the record would fail here.
    EXPECT_GT(IniDateTime(d, "Project", "PreviousExecuted", 0), 40000); // written as now
    EXPECT_EQ(d.GetString("ExecuteOption", "Appointment"), "7");
    // A stored 6 reads greedily as idle and time.
    d.Set("ExecuteOption", "Appointment", "6");
    TQExecuteSection back;
    ReadFields(d, "ExecuteOption", ExecuteFields(), back);
    EXPECT_EQ(back.Appointment, kAppointIdle | kAppointTime);
}

// Keys that later builds added are written only once set (or once the file has them), so that
// a file which never set them is written as older builds wrote it.
TEST(RecordFields, KeysAddedLaterAreWrittenOnlyOnceSet) {
    struct Case {
        const char* key;
        std::function<void(TQProjectSection&)> set;
        const char* stored;
    };
    const Case cases[] = {
        {"RemovalGuard", [](TQProjectSection& p) { p.RemovalGuard = 0; }, "0"},
        {"VerifyCopies", [](TQProjectSection& p) { p.VerifyCopies = true; }, "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        IniDocument d;
        WriteFields(d, "Project", ProjectFields(), TQProjectSection{});
        EXPECT_FALSE(d.KeyExists("Project", c.key));
        TQProjectSection p;
        c.set(p);
        WriteFields(d, "Project", ProjectFields(), p);
        EXPECT_EQ(d.GetString("Project", c.key), c.stored);
        const auto* field = FindField(ProjectFields(), c.key);
        ASSERT_NE(field, nullptr);
        TQProjectSection back;
        ReadFields(d, "Project", ProjectFields(), back);
        EXPECT_EQ(FieldNumber(back, field->ref), FieldNumber(p, field->ref));
        // Once in the file, the default is written too.
        WriteFields(d, "Project", ProjectFields(), TQProjectSection{});
        EXPECT_TRUE(d.KeyExists("Project", c.key));
        ReadFields(d, "Project", ProjectFields(), back);
        EXPECT_EQ(FieldNumber(back, field->ref), FieldNumber(TQProjectSection{}, field->ref));
    }
}

// The catch-up choice is on unless a file says otherwise; a file that never turned it off is
// written without the key.
TEST(RecordFields, TheCatchUpChoiceIsWrittenOnlyOnceTurnedOff) {
    IniDocument d;
    WriteFields(d, "ExecuteOption", ExecuteFields(), TQExecuteSection{});
    EXPECT_FALSE(d.KeyExists("ExecuteOption", "CatchUp"));
    TQExecuteSection back;
    back.CatchUp = false;
    ReadFields(d, "ExecuteOption", ExecuteFields(), back);
    EXPECT_TRUE(back.CatchUp) << "a file without the key catches up";
    TQExecuteSection off;
    off.CatchUp = false;
    WriteFields(d, "ExecuteOption", ExecuteFields(), off);
    EXPECT_EQ(d.GetString("ExecuteOption", "CatchUp"), "0");
    ReadFields(d, "ExecuteOption", ExecuteFields(), back);
    EXPECT_FALSE(back.CatchUp);
    WriteFields(d, "ExecuteOption", ExecuteFields(), TQExecuteSection{});
    EXPECT_EQ(d.GetString("ExecuteOption", "CatchUp"), "1") << "once in the file, kept there";
}

TEST(RecordFields, GenericAccessReadsAndWritesThroughTheRows) {
    TQExecuteSection e;
    const auto* f = FindField(ExecuteFields(), "PerfectInterval");
    // FindField answers an unknown key with null, so the row is checked before its ref is used.
    ASSERT_NE(f, nullptr);
    SetFieldNumber(e, f->ref, -1);
    EXPECT_EQ(e.PerfectInterval, -1);
    EXPECT_EQ(FieldNumber(e, f->ref), -1);
    TQItem i;
    SetFieldText(i, FindField(ItemFields(), "FileMask")->ref, "*.txt");
    EXPECT_EQ(i.FileMask, "*.txt");
    // A number other than 0 or 1 still sets a bool member to true.
    SetFieldNumber(i, FindField(ItemFields(), "UseTable")->ref, 5);
    EXPECT_TRUE(i.UseTable);
    EXPECT_EQ(FindField(ItemFields(), "NoSuchKey"), nullptr);
}

} // namespace
} // namespace orv
