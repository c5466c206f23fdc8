#include "common/handles_win.h"

#include "common/win_text_win.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace orv::platform {
namespace {

bool IsOpenHandle(HANDLE h) {
    DWORD flags = 0;
    return GetHandleInformation(h, &flags) != 0;
}

HANDLE NewEvent() {
    return CreateEventW(nullptr, TRUE, FALSE, nullptr);
}

TEST(OwnerTest, AHandleIsClosedOnceByItsLastOwnerAndNeverByOneThatGaveItAway) {
    HANDLE raw = nullptr;
    {
        UniqueHandle a(NewEvent());
        raw = a.Get();
        ASSERT_TRUE(a);
        UniqueHandle b(std::move(a));
        EXPECT_FALSE(a) << "a moved-from owner holds nothing";
        EXPECT_EQ(b.Get(), raw);
        UniqueHandle c;
        c = std::move(b);
        EXPECT_TRUE(IsOpenHandle(raw));
    }
    EXPECT_FALSE(IsOpenHandle(raw)) << "the last owner closed it";

    UniqueHandle d(NewEvent());
    HANDLE given = d.Release();
    EXPECT_FALSE(d);
    d.Reset();
    EXPECT_TRUE(IsOpenHandle(given)) << "a released handle is the caller's";
    UniqueHandle back(given);

    // Reset and Put free what was held before taking the next one.
    UniqueHandle e(NewEvent());
    HANDLE first = e.Get();
    e.Reset(NewEvent());
    EXPECT_FALSE(IsOpenHandle(first));
    HANDLE second = e.Get();
    HANDLE* slot = e.Put();
    EXPECT_FALSE(IsOpenHandle(second));
    EXPECT_EQ(*slot, nullptr);
    *slot = NewEvent();
    EXPECT_TRUE(e);
}

TEST(OwnerTest, TheFailureValueOfEachFamilyMeansNone) {
    // CreateFile fails with INVALID_HANDLE_VALUE, OpenEvent with null: neither is closed.
    UniqueHandle failedOpen(
        CreateFileW(L"C:\\no such folder\\x", GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
    EXPECT_FALSE(failedOpen);
    UniqueHandle failedEvent(OpenEventW(SYNCHRONIZE, FALSE, L"OrvaneNoSuchEvent-x"));
    EXPECT_FALSE(failedEvent);
    UniqueFindHandle none;
    EXPECT_EQ(none.Get(), INVALID_HANDLE_VALUE);
    EXPECT_FALSE(none);
    UniqueRegKey key;
    EXPECT_FALSE(key);
}

TEST(OwnerTest, ASelectionPutsBackWhatTheDcHadAndTheOwnersFreeTheirObjects) {
    UniqueMemoryDc dc(CreateCompatibleDC(nullptr));
    ASSERT_TRUE(dc);
    const HGDIOBJ before = GetCurrentObject(dc.Get(), OBJ_PEN);
    HPEN raw = nullptr;
    {
        UniquePen pen(CreatePen(PS_SOLID, 3, RGB(1, 2, 3)));
        raw = pen.Get();
        Selection selected(dc.Get(), pen.Get());
        EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_PEN), raw);
    }
    EXPECT_EQ(GetCurrentObject(dc.Get(), OBJ_PEN), before);
    EXPECT_EQ(GetObjectType(raw), 0u) << "the pen was deleted";

    const WindowDc screen(nullptr);
    EXPECT_TRUE(screen);

    HICON icon = nullptr;
    {
        UniqueBitmap mask(CreateBitmap(16, 16, 1, 1, nullptr));
        UniqueBitmap color(CreateCompatibleBitmap(screen.Get(), 16, 16));
        ICONINFO info{TRUE, 0, 0, mask.Get(), color.Get()};
        UniqueIcon owned(CreateIconIndirect(&info));
        icon = owned.Get();
        ICONINFO back{};
        ASSERT_TRUE(GetIconInfo(icon, &back));
        const UniqueBitmap backMask(back.hbmMask), backColor(back.hbmColor); // copies for us
    }
    ICONINFO gone{};
    EXPECT_FALSE(GetIconInfo(icon, &gone)) << "the icon was destroyed";
}

// A folder whose path is longer than MAX_PATH, made through the long-path form.
std::string MakeLongFolder(const std::string& base) {
    std::string path = base;
    const std::string name(60, 'n');
    while (path.size() < 300) {
        path += "\\" + name;
        EXPECT_TRUE(CreateDirectoryW(WinPath(path).c_str(), nullptr)) << path;
    }
    return path;
}

void MakeFile(const std::string& path) {
    UniqueHandle h(CreateFileW(WinPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                               FILE_ATTRIBUTE_NORMAL, nullptr));
    EXPECT_TRUE(h) << path;
}

struct Listed {
    DWORD result = 0;
    std::vector<std::string> names; // sorted; folders end in "\"
};

Listed List(const std::wstring& folder, unsigned flags, std::wstring_view pattern = L"*") {
    Listed out;
    out.result = ForEachEntry(
        folder, flags,
        [&](const WIN32_FIND_DATAW& fd) {
            const bool isFolder = (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
            out.names.push_back(Narrow(fd.cFileName) + (isFolder ? "\\" : ""));
        },
        pattern);
    std::sort(out.names.begin(), out.names.end());
    return out;
}

TEST(ForEachEntryTest, ListsEmptyMissingAndLongFolders) {
    test::TempDir dir;
    const std::string empty = dir / "empty";
    ASSERT_TRUE(CreateDirectoryW(WinPath(empty).c_str(), nullptr));
    const std::string full = dir / "full";
    ASSERT_TRUE(CreateDirectoryW(WinPath(full).c_str(), nullptr));
    MakeFile(full + "\\a.txt");
    MakeFile(full + "\\b.orvtmp");
    ASSERT_TRUE(CreateDirectoryW(WinPath(full + "\\sub").c_str(), nullptr));
    const std::string deep = MakeLongFolder(dir.path());
    ASSERT_GT(deep.size(), static_cast<size_t>(MAX_PATH));
    MakeFile(deep + "\\長い.txt");
    ASSERT_TRUE(CreateDirectoryW(WinPath(deep + "\\下").c_str(), nullptr));

    using Names = std::vector<std::string>;
    const std::wstring plainDeep = Wide(deep); // no prefix: ForEachEntry gives it one
    struct Case {
        const char* what;
        std::wstring folder;
        unsigned flags;
        std::wstring pattern;
        DWORD result;
        Names names;
    } cases[] = {
        {"empty folder", Wide(empty), kListAll, L"*", 0, {}},
        {"empty folder, its delimiter given", Wide(empty + "\\"), kListAll, L"*", 0, {}},
        {"missing folder", Wide(dir / "missing"), kListAll, L"*", ERROR_PATH_NOT_FOUND, {}},
        {"inside a missing folder",
         Wide(dir / "missing\\below"),
         kListAll,
         L"*",
         ERROR_PATH_NOT_FOUND,
         {}},
        {"everything", Wide(full), kListAll, L"*", 0, {"a.txt", "b.orvtmp", "sub\\"}},
        {"files", Wide(full), kListFiles, L"*", 0, {"a.txt", "b.orvtmp"}},
        {"folders", Wide(full), kListFolders, L"*", 0, {"sub\\"}},
        {"a pattern", Wide(full), kListFiles | kListShortNames, L"*.orvtmp", 0, {"b.orvtmp"}},
        {"a pattern nothing matches", Wide(full), kListAll, L"*.none", 0, {}},
        {"long path, plain form",
         plainDeep,
         kListAll | kListLargeFetch,
         L"*",
         0,
         {"下\\", "長い.txt"}},
        {"long path, long form", WinPath(deep), kListAll, L"*", 0, {"下\\", "長い.txt"}},
        {"long path with its delimiter", plainDeep + L"\\", kListFiles, L"*", 0, {"長い.txt"}},
    };
    for (const Case& c : cases) {
        const Listed got = List(c.folder, c.flags, c.pattern);
        EXPECT_EQ(got.result, c.result) << c.what;
        EXPECT_EQ(got.names, c.names) << c.what;
    }
}

// A long name's short form (which a path may also use) comes only with kListShortNames.
TEST(ForEachEntryTest, ShortNamesComeWhenAskedFor) {
    test::TempDir dir;
    MakeFile(dir / "a rather long name.text");
    for (const unsigned flags : {unsigned{kListFiles}, kListFiles | kListShortNames}) {
        std::wstring shortName;
        ForEachEntry(Wide(dir.path()), flags,
                     [&](const WIN32_FIND_DATAW& fd) { shortName = fd.cAlternateFileName; });
        if (flags & kListShortNames) {
            EXPECT_FALSE(shortName.empty());
            EXPECT_LE(shortName.size(), 12u) << Narrow(shortName);
        } else {
            EXPECT_TRUE(shortName.empty()) << Narrow(shortName);
        }
    }
}

TEST(ForEachEntryTest, StopsWhenTheCallerSaysSo) {
    test::TempDir dir;
    for (const char* name : {"1", "2", "3"})
        MakeFile(dir / name);
    int calls = 0;
    const DWORD result = ForEachEntry(Wide(dir.path()), kListAll, [&](const WIN32_FIND_DATAW&) {
        ++calls;
        return false;
    });
    EXPECT_EQ(result, 0u);
    EXPECT_EQ(calls, 1);
}

TEST(ForEachEntryTest, TheListingPatternKeepsShortPathsAndPrefixesLongOnes) {
    EXPECT_EQ(ListingPattern(L"C:\\a"), L"C:\\a\\*");
    EXPECT_EQ(ListingPattern(L"C:\\a\\", L"x*.tmp"), L"C:\\a\\x*.tmp");
    EXPECT_EQ(ListingPattern(L"C:"), L"C:*") << "the drive's current folder stays relative";
    EXPECT_EQ(ListingPattern(L""), L"*");
    EXPECT_EQ(ListingPattern(L"\\\\?\\C:\\a"), L"\\\\?\\C:\\a\\*");
    const std::wstring longName(300, L'x');
    EXPECT_EQ(ListingPattern(L"C:\\" + longName + L"\\..\\b"), L"\\\\?\\C:\\b\\*")
        << "made full, its dots resolved, before the prefix";
    EXPECT_EQ(ListingPattern(L"\\\\server\\share\\" + longName),
              L"\\\\?\\UNC\\server\\share\\" + longName + L"\\*");
}

} // namespace
} // namespace orv::platform
