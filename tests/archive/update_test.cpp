// Adding, replacing and removing entries: the entries that stay are copied byte for byte,
// replaced entries move to the end as LHA tools do it, names compare without regard to case
// or delimiter, and an archive that cannot be read completely is never touched.

#include "archive/lha_archive.h"
#include "archive/local_fs.h"
#include "archive_test_util.h"
#include "common/file_io.h"
#include "support/temp_dir.h"

#include "common/temporary_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#ifdef _WIN32
#include "common/win_text_win.h"
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace orv::lha {
namespace {

using orv::test::ReadFile;

// Files with "(old)" text carry kOld and their replacements kNew, so both content and time tell
// the two generations apart.
constexpr int64_t kOld = 1600000000, kNew = 1700000000;

// Raw bytes of each entry (header and data), by name.
std::map<std::string, std::string> EntryBytes(const std::string& path) {
    // The slices are cut from the file itself and not rebuilt from the listing, so a change to any
    // header byte shows up. This relies on an entry's data directly following its header. Entries
    // that share a name collapse to the last one in the map; use Names where duplicates matter.
    const std::string bytes = ReadFile(path);
    std::map<std::string, std::string> out;
    for (const Entry& e : test::ListOrFail(LhaArchive(path)))
        out[e.name] = bytes.substr(e.header_offset, e.header_size + e.packed_size);
    return out;
}

// Keeps archive order and duplicates, which the map from EntryBytes loses.
std::vector<std::string> Names(const std::string& path) {
    std::vector<std::string> out;
    for (const Entry& e : test::ListOrFail(LhaArchive(path)))
        out.push_back(e.name);
    return out;
}

// The archive is entries one after another and the end byte, nothing else.
void ExpectWellFormed(const std::string& path) {
    const std::string bytes = ReadFile(path);
    // Starts at 1 for the end byte. If the file is larger than this sum, there are stray bytes
    // between or after the entries; if it is smaller, entries overlap or the end byte is missing.
    uint64_t total = 1;
    for (const Entry& e : test::ListOrFail(LhaArchive(path)))
        total += e.header_size + e.packed_size;
    EXPECT_EQ(total, bytes.size());
    EXPECT_EQ(bytes.back(), '\0');
}

// Files in a folder other than the archive itself (temporary files left behind).
std::vector<std::string> Leftovers(const std::string& folder, const std::string& keep) {
    std::vector<std::string> out;
    // Going through u8string makes the path read as UTF-8 on Windows too, where a plain
    // std::string would be taken in the active code page.
    std::filesystem::path p(std::u8string(folder.begin(), folder.end()));
    for (const auto& it : std::filesystem::directory_iterator(p)) {
        std::string name = it.path().filename().string();
        if (it.is_regular_file() && name != keep) out.push_back(name);
    }
    // Directory iteration has no defined order, so the names are sorted to let tests compare the
    // whole vector.
    std::sort(out.begin(), out.end());
    return out;
}

// Gives each test a fresh archive of four old entries and a folder of newer files to pack over it.
// `old_` and `new_` are source folders; `out_` holds just the archive, so any other file found
// there was left behind by the operation under test. Tests change the archive, then compare it
// with the `before_` snapshot.
class Update : public ::testing::Test {
  protected:
    void SetUp() override {
        EXPECT_EQ(io::CreateDirectories(out_), 0);
        // The archive before the change, made from files whose names differ in case.
        for (auto [name, text] :
             {std::pair{"A.txt", "first"}, std::pair{"b.txt", "second"},
              std::pair{"Sub/C.txt", "third"}, std::pair{"sub2/d.txt", "fourth"}})
            test::MakeFile(test::NativeJoin(old_, name), std::string(text) + " (old)\r\n", kOld);
        // The order of this list becomes the order of the entries, and the expected orders in the
        // tables below start from it.
        PackOrFail(old_, {"A.txt", "b.txt", "Sub/C.txt", "sub2/d.txt"});
        // The snapshot has to be taken here, before a test changes the archive, because
        // ExpectUntouched compares against it.
        before_ = EntryBytes(archive_);
        for (auto [name, text] : {std::pair{"a.txt", "first"}, std::pair{"b.txt", "second"},
                                  std::pair{"sub/c.txt", "third"},
                                  std::pair{"sub2/d.txt", "fourth"}, std::pair{"e.txt", "fifth"}})
            test::MakeFile(test::NativeJoin(new_, name), std::string(text) + " (new)\r\n", kNew);
    }
    // Pack can succeed as a whole while single files fail, so the status and the failure list are
    // both checked. The assertions leave just this helper; a calling test continues after a
    // failure.
    void PackOrFail(const std::string& base, const std::vector<std::string>& names) {
        PackReport report;
        Status s = LhaArchive(archive_).Pack(base, names, {}, {}, &report);
        ASSERT_TRUE(s.ok()) << s.message;
        ASSERT_TRUE(report.failed.empty()) << report.failed[0].status.message;
    }
    // Compares names exactly, unlike SameEntryName, so asking for "a.txt" also proves that the
    // entry has taken the new spelling and is no longer "A.txt".
    std::string Content(const std::string& name) {
        LhaArchive a(archive_);
        for (const Entry& e : test::ListOrFail(a))
            if (e.name == name) {
                std::string data;
                EXPECT_TRUE(a.Extract(e, data).ok());
                return data;
            }
        ADD_FAILURE() << "no entry " << name;
        return {};
    }
    // Entries that were there before and are not in `changed` are the same bytes as before.
    void ExpectUntouched(const std::vector<std::string>& changed) {
        // Counts the entries really compared. Without the final check the helper would pass on an
        // archive that had lost all its old entries. A single lost entry is not noticed here; the
        // tests compare Names for that.
        int kept = 0;
        for (const auto& entry : EntryBytes(archive_)) {
            const std::string& name = entry.first;
            const auto& bytes = entry.second;
            // Matching ignores case, so a change given as "a.txt" also excuses the old "A.txt".
            bool is_changed =
                std::any_of(changed.begin(), changed.end(),
                            [&](const std::string& c) { return SameEntryName(c, name); });
            // Entries that were not in the snapshot, such as a newly added "e.txt", have nothing
            // to be compared with.
            if (is_changed || !before_.count(name)) continue;
            ++kept;
            EXPECT_TRUE(before_[name] == bytes) << name << " changed";
        }
        EXPECT_GT(kept, 0);
    }

    orv::test::TempDir dir_;
    std::string old_ = dir_ / "old", new_ = dir_ / "new", out_ = dir_ / "out";
    std::string archive_ = test::NativeJoin(out_, "Orvane.lzh");
    std::map<std::string, std::string> before_;
};

// `pack` may use either delimiter, as a caller might. `order` and `changed` must use "\" and the
// exact case, because they are compared with listed names and handed to Content.
struct PackCase {
    const char* name;
    std::vector<std::string> pack;
    std::vector<std::string> order; // entry names afterwards
    std::vector<std::string> changed;
};

// Update already derives from testing::Test, so the parameter comes in through WithParamInterface;
// TestWithParam would bring in a second Test base.
class UpdatePack : public Update, public ::testing::WithParamInterface<PackCase> {};

// Packs newer files over the archive and checks four things: the order of names, the bytes of the
// remaining entries, the exact file length, and that changed entries hold the "(new)" text.
TEST_P(UpdatePack, ReplacesAndAppends) {
    const PackCase& c = GetParam();
    PackOrFail(new_, c.pack);
    EXPECT_EQ(Names(archive_), c.order);
    ExpectUntouched(c.changed);
    ExpectWellFormed(archive_);
    for (const std::string& name : c.changed) {
        const std::string& text = Content(name);
        EXPECT_NE(text.find("(new)"), std::string::npos) << name;
    }
    EXPECT_TRUE(Leftovers(out_, "Orvane.lzh").empty());
}

// A replaced entry leaves its place and the new one is appended under the name as given: packing
// "a.txt" over A, b, Sub\C, sub2\d yields b, Sub\C, sub2\d, a.txt. In the last case "e.txt" is
// listed twice but packed once, at its first position, so the order ends with e.txt, b.txt.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdatePack,
    ::testing::Values(PackCase{"add_new",
                               {"e.txt"},
                               {"A.txt", "b.txt", "Sub\\C.txt", "sub2\\d.txt", "e.txt"},
                               {"e.txt"}},
                      PackCase{"replace_first_other_case",
                               {"a.txt"},
                               {"b.txt", "Sub\\C.txt", "sub2\\d.txt", "a.txt"},
                               {"a.txt"}},
                      PackCase{"replace_middle",
                               {"b.txt"},
                               {"A.txt", "Sub\\C.txt", "sub2\\d.txt", "b.txt"},
                               {"b.txt"}},
                      PackCase{"replace_in_folder_other_case",
                               {"sub/c.txt"},
                               {"A.txt", "b.txt", "sub2\\d.txt", "sub\\c.txt"},
                               {"sub\\c.txt"}},
                      PackCase{"replace_last_backslash",
                               {"sub2\\d.txt"},
                               {"A.txt", "b.txt", "Sub\\C.txt", "sub2\\d.txt"},
                               {"sub2\\d.txt"}},
                      PackCase{"replace_and_add_in_list_order",
                               {"e.txt", "b.txt", "e.txt"},
                               {"A.txt", "Sub\\C.txt", "sub2\\d.txt", "e.txt", "b.txt"},
                               {"e.txt", "b.txt"}}),
    [](const auto& info) { return std::string(info.param.name); });

struct RemoveCase {
    const char* name;
    std::vector<std::string> remove;
    // Number of entries dropped, not of names given: a folder name can take several entries, and a
    // name that is absent takes none.
    int removed;
    std::vector<std::string> order;
};

class UpdateRemove : public Update, public ::testing::WithParamInterface<RemoveCase> {};

TEST_P(UpdateRemove, DropsOnlyThoseEntries) {
    const RemoveCase& c = GetParam();
    // Starts at -1, a value no case expects, so a call that never stores the count is noticed.
    int removed = -1;
    Status s = LhaArchive(archive_).Remove(c.remove, &removed);
    ASSERT_TRUE(s.ok()) << s.message;
    EXPECT_EQ(removed, c.removed);
    if (c.order.empty()) {
        EXPECT_FALSE(io::FileExists(archive_)); // nothing left: no archive
    } else {
        EXPECT_EQ(Names(archive_), c.order);
        ExpectUntouched({});
        ExpectWellFormed(archive_);
    }
    EXPECT_TRUE(Leftovers(out_, "Orvane.lzh").empty());
}

// "sub2\" is not an entry itself, since just files were packed, yet it drops sub2\d.txt below it.
// In "several" three names are given, "nothing.txt" matches nothing, and the call still succeeds
// with a count of 2. In "all" the four names match all four entries, "sub\" taking Sub\C.txt, and
// the archive file goes away.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateRemove,
    ::testing::Values(
        RemoveCase{"first", {"A.txt"}, 1, {"b.txt", "Sub\\C.txt", "sub2\\d.txt"}},
        RemoveCase{"middle_other_case", {"SUB/c.TXT"}, 1, {"A.txt", "b.txt", "sub2\\d.txt"}},
        RemoveCase{"last", {"sub2\\d.txt"}, 1, {"A.txt", "b.txt", "Sub\\C.txt"}},
        RemoveCase{"folder_with_children", {"sub2\\"}, 1, {"A.txt", "b.txt", "Sub\\C.txt"}},
        RemoveCase{"several", {"b.txt", "a.txt", "nothing.txt"}, 2, {"Sub\\C.txt", "sub2\\d.txt"}},
        RemoveCase{"all", {"a.txt", "b.txt", "sub\\", "sub2\\d.txt"}, 4, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// "sub" without a delimiter matches just an entry of that name, and this archive has no folder
// entry. So it takes neither Sub\C.txt nor sub2\d.txt, while "sub\" would take the former.
TEST_F(Update, RemovingWhatIsNotThereChangesNothing) {
    const std::string bytes = ReadFile(archive_);
    int removed = -1;
    EXPECT_EQ(LhaArchive(archive_).Remove({"zzz.txt", "sub"}, &removed).code, ErrorCode::NotFound);
    EXPECT_EQ(removed, 0);
    EXPECT_TRUE(ReadFile(archive_) == bytes);
}

TEST_F(Update, SourceThatCannotBeReadKeepsItsOldEntry) {
    PackReport report;
    // One unreadable source does not fail the whole call: Pack returns ok, puts the file in
    // `failed` and still packs the others.
    ASSERT_TRUE(LhaArchive(archive_).Pack(new_, {"missing.txt", "b.txt"}, {}, {}, &report).ok());
    ASSERT_EQ(report.failed.size(), 1u);
    EXPECT_EQ(report.failed[0].name, "missing.txt");
    EXPECT_EQ(report.failed[0].status.code, ErrorCode::Io);
    EXPECT_EQ(report.packed, std::vector<std::string>{"b.txt"});
    // A name in the archive whose file has gone stays as it was.
    io::RemoveFile(test::NativeJoin(new_, "a.txt"));
    // The same report is passed again after a run that left one failure in it. The expected count
    // of 1 therefore also requires that Pack starts the report afresh.
    ASSERT_TRUE(LhaArchive(archive_).Pack(new_, {"a.txt"}, {}, {}, &report).ok());
    EXPECT_EQ(report.failed.size(), 1u);
    EXPECT_TRUE(EntryBytes(archive_)["A.txt"] == before_["A.txt"]);
}

// Ways for a file to be impossible to pack, each giving the system's code it should report.
struct Unpackable {
    const char* name; // as given to Pack
    ErrorCode code;
    // Makes the new file at `path` unpackable; returns the code the system gives for it.
    std::function<int(const std::string& path)> make;
};

// Four GiB without writing them: a sparse file.
int MakeFourGiB(const std::string& path) {
    // 4294967296, one more than an unsigned 32-bit field can hold.
    constexpr uint64_t kSize = uint64_t{1} << 32;
#ifdef _WIN32
    HANDLE h = CreateFileW(WinPath(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    EXPECT_NE(h, INVALID_HANDLE_VALUE);
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(kSize);
    // Moving the pointer past the end and setting the end there extends the file without writing
    // its contents.
    EXPECT_TRUE(SetFilePointerEx(h, at, nullptr, FILE_BEGIN) && SetEndOfFile(h));
    CloseHandle(h);
    return ERROR_FILE_TOO_LARGE;
#else
    // truncate needs an existing file; it then extends this one-byte file to the full size,
    // leaving a hole after the "x".
    orv::test::WriteFile(path, "x");
    EXPECT_EQ(::truncate(path.c_str(), static_cast<off_t>(kSize)), 0);
    return EFBIG;
#endif
}

// Adds sources that cannot be packed. Some of them depend on an open handle or socket, so these
// are kept in `held_` for the whole test.
class PackFailures : public Update {
  protected:
    // A derived destructor runs before the base's members are destroyed, so everything is closed
    // before `dir_` goes. Windows would not delete a file that is still open without delete
    // sharing.
    ~PackFailures() override {
#ifdef _WIN32
        for (HANDLE h : held_)
            CloseHandle(h);
#else
        for (int fd : held_)
            ::close(fd);
#endif
    }
    // The lambdas only describe the damage; nothing happens until the test calls `make`. Some
    // capture `this` to store handles, so they must not outlive the fixture.
    std::vector<Unpackable> Cases() {
        std::vector<Unpackable> cases = {
            {"sub2/gone.txt", ErrorCode::Io,
             [](const std::string& path) {
                 io::RemoveFile(path);
                 return localfs::kNotFound;
             }},
            {"huge.bin", ErrorCode::TooLarge, MakeFourGiB},
        };
#ifdef _WIN32
        // Open elsewhere without read sharing.
        cases.push_back({"locked.txt", ErrorCode::Io, [this](const std::string& path) {
                             // The share mode allows others to write but not to read, so a later
                             // open for reading fails with ERROR_SHARING_VIOLATION as long as this
                             // handle is open.
                             HANDLE h = CreateFileW(WinPath(path).c_str(), GENERIC_READ,
                                                    FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                                    FILE_ATTRIBUTE_NORMAL, nullptr);
                             EXPECT_NE(h, INVALID_HANDLE_VALUE);
                             held_.push_back(h);
                             return ERROR_SHARING_VIOLATION;
                         }});
#else
        // A socket cannot be opened as a file.
        cases.push_back({"socket", ErrorCode::Io, [this](const std::string& path) {
                             // bind creates the socket file itself and fails with EADDRINUSE if
                             // the path exists, so the regular file made earlier has to go first.
                             io::RemoveFile(path);
                             int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                             sockaddr_un addr{};
                             addr.sun_family = AF_UNIX;
                             // sun_path is a small fixed array (108 bytes on Linux). A longer path
                             // would be cut off and the socket would appear under another name.
                             EXPECT_LT(path.size(), sizeof addr.sun_path);
                             // Copies at most one byte less than the array holds; the zeroed
                             // structure supplies the terminating null.
                             path.copy(addr.sun_path, sizeof addr.sun_path - 1);
                             EXPECT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr),
                                       0);
                             held_.push_back(fd);
                             return ENXIO;
                         }});
        // Opens (for root), then fails to read: the code of the read, whatever it is.
        cases.push_back({"unreadable.txt", ErrorCode::Io, [](const std::string& path) {
                             io::RemoveFile(path);
                             // The kernel gives this file write permission only. An ordinary user
                             // is refused at open and root fails at the read, so either way an
                             // error arises whose code can be measured.
                             const char* target = "/proc/self/clear_refs";
                             EXPECT_EQ(::symlink(target, path.c_str()), 0);
                             int fd = ::open(target, O_RDONLY);
                             // The probe runs in this process with the same rights as Pack, so the
                             // code found here is the one Pack should meet.
                             if (fd < 0) return errno;
                             char c;
                             // errno is saved before close, which could overwrite it.
                             int err = ::read(fd, &c, 1) < 0 ? errno : 0;
                             ::close(fd);
                             EXPECT_NE(err, 0);
                             return err;
                         }});
#endif
        return cases;
    }
#ifdef _WIN32
    std::vector<HANDLE> held_;
#else
    std::vector<int> held_;
#endif
};

// Gives each unpackable name a good old entry first, then spoils the new source and packs again.
// The failures must carry the system's code, appear in request order and leave the old entries
// byte for byte the same.
TEST_F(PackFailures, AreReportedWithTheSystemCodeAndKeepTheOldEntries) {
    const std::vector<Unpackable> cases = Cases();
    std::vector<std::string> names;
    for (const Unpackable& c : cases) {
        // The old and new versions live in separate folders, so spoiling a file in `new_` later
        // does not disturb the source of the old entry.
        test::MakeFile(test::NativeJoin(old_, c.name), std::string(c.name) + " (old)\r\n", kOld);
        test::MakeFile(test::NativeJoin(new_, c.name), std::string(c.name) + " (new)\r\n", kNew);
        names.push_back(c.name);
    }
    PackOrFail(old_, names);
    // A snapshot of its own is needed, because `before_` was taken in SetUp and lacks the entries
    // just added.
    const auto before = EntryBytes(archive_);

    names.clear();
    std::vector<int> expected;
    for (const Unpackable& c : cases) {
        names.push_back(c.name);
        // `make` both spoils the file and returns the expected code, so it must run after the old
        // entries are packed and before Pack below.
        expected.push_back(c.make(test::NativeJoin(new_, c.name)));
    }
    names.push_back("../outside.txt");
    expected.push_back(localfs::kInvalidName);
    // Placed at index 1 in both lists so that names[i] and expected[i] stay paired. The 0 is a
    // filler, as no failure should point at this position.
    names.insert(names.begin() + 1, "e.txt"); // packed between failures
    expected.insert(expected.begin() + 1, 0);

    PackReport report;
    Status s = LhaArchive(archive_).Pack(new_, names, {}, {}, &report);
    ASSERT_TRUE(s.ok()) << s.message;
    EXPECT_EQ(report.packed, std::vector<std::string>{"e.txt"});
    std::vector<std::string> failed_names;
    for (const PackReport::Failure& f : report.failed) {
        failed_names.push_back(f.name);
        // `index` counts positions in the names given to Pack, including those that were packed:
        // "huge.bin" is the second failure but has index 2, because "e.txt" sits at 1. The bound
        // is asserted before the index is used.
        ASSERT_LT(f.index, names.size());
        EXPECT_EQ(f.name, names[f.index]);
        EXPECT_EQ(f.status.system_error, expected[f.index]) << f.name << ": " << f.status.message;
    }
    // All requested names except the packed one, in the order given, so a failure that is missing,
    // repeated or out of order is noticed.
    std::vector<std::string> want = names;
    want.erase(want.begin() + 1);
    EXPECT_EQ(failed_names, want);
    for (const Unpackable& c : cases) {
        auto it = std::find_if(report.failed.begin(), report.failed.end(),
                               [&](const auto& f) { return f.name == c.name; });
        if (it != report.failed.end()) {
            EXPECT_EQ(it->status.code, c.code) << c.name;
        }
    }
    // Every old entry is there as it was; the new file is added.
    const auto after = EntryBytes(archive_);
    for (const auto& [name, bytes] : before) {
        ASSERT_TRUE(after.count(name)) << name;
        EXPECT_TRUE(after.at(name) == bytes) << name << " changed";
    }
    // Each old entry plus the new "e.txt".
    EXPECT_EQ(after.size(), before.size() + 1);
    ExpectWellFormed(archive_);
    EXPECT_TRUE(Leftovers(out_, "Orvane.lzh").empty());
}

// Keeps the archive from being replaced or deleted while it lives: on Windows a handle that
// does not share deletion, natively the immutable flag (which binds root too).
class HeldArchive {
  public:
    // Taking hold can fail, for instance without the privilege to set the immutable flag or on a
    // file system that lacks it. The constructor does not report this, so check held() before
    // relying on the object.
    explicit HeldArchive(const std::string& path) : path_(path) {
#ifdef _WIN32
        // FILE_SHARE_DELETE is left out, which blocks renaming over the file and deleting it.
        // Reading and writing stay shared, so the archive can still be opened.
        h_ = CreateFileW(WinPath(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        held_ = h_ != INVALID_HANDLE_VALUE;
#else
        held_ = SetImmutable(true);
#endif
    }
    ~HeldArchive() {
#ifdef _WIN32
        if (held_) CloseHandle(h_);
#else
        // The flag lives in the file system and outlasts the process. If it stayed set, the file
        // could not be deleted with the temporary folder.
        if (held_) SetImmutable(false);
#endif
    }
    bool held() const {
        return held_;
    }

  private:
#ifdef _WIN32
    HANDLE h_ = INVALID_HANDLE_VALUE;
#else
    // Changes one bit and writes the others back as they were read. Opening for reading is enough
    // for these calls and still works when the file is immutable, which clearing the flag depends
    // on.
    bool SetImmutable(bool on) {
        int fd = ::open(path_.c_str(), O_RDONLY);
        if (fd < 0) return false;
        int flags = 0;
        bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        // Skipped when reading the flags failed, since `flags` would then not reflect the file and
        // storing it would wipe its other attributes.
        ok = ok && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return ok;
    }
#endif
    std::string path_;
    bool held_ = false;
};

// The code the system gives for replacing `path` with another file, or for deleting it.
int ReplaceError(const std::string& path, const std::string& other) {
    orv::test::WriteFile(other, "probe");
#ifdef _WIN32
    int err = MoveFileExW(WinPath(other).c_str(), WinPath(path).c_str(), MOVEFILE_REPLACE_EXISTING)
                  ? 0
                  : static_cast<int>(GetLastError());
#else
    int err = ::rename(other.c_str(), path.c_str()) == 0 ? 0 : errno;
#endif
    // A refused rename leaves the probe file in the folder, where Leftovers would count it. The
    // error was stored before this call, which may change errno.
    io::RemoveFile(other);
    return err;
}
// Like ReplaceError, this performs the operation, so a result of 0 means that the file has been
// deleted.
int DeleteError(const std::string& path) {
#ifdef _WIN32
    return DeleteFileW(WinPath(path).c_str()) ? 0 : static_cast<int>(GetLastError());
#else
    return ::unlink(path.c_str()) == 0 ? 0 : errno;
#endif
}

struct HeldCase {
    const char* name;
    std::vector<std::string> remove;
    bool deletes; // nothing is left, so the archive is deleted rather than replaced
};

class RemoveHeld : public Update, public ::testing::WithParamInterface<HeldCase> {};

// Measures the code the system gives for the same kind of operation on the same held file, then
// expects Remove to report that code. This avoids hard-coding numbers that differ between
// platforms.
TEST_P(RemoveHeld, FailsWithTheSystemCodeAndLeavesTheArchive) {
    const HeldCase& c = GetParam();
    const std::string bytes = ReadFile(archive_);
    const size_t entries = Names(archive_).size();
    Status s;
    int expected = 0, removed = 0;
    {
        // The hold ends with this block, so the comparisons below read a released archive and the
        // temporary folder can be cleaned up. `s`, `expected` and `removed` are declared outside
        // to outlive it.
        HeldArchive hold(archive_);
        if (!hold.held()) GTEST_SKIP() << "the archive cannot be held here";
        // Removing all entries ends in a delete and removing some in a replace, so the probe has
        // to use the matching operation. Its file lies beside the archive, which keeps the rename
        // within one file system.
        expected = c.deletes ? DeleteError(archive_)
                             : ReplaceError(archive_, test::NativeJoin(out_, "probe"));
        ASSERT_NE(expected, 0);
        s = LhaArchive(archive_).Remove(c.remove, &removed);
    }
    // The count covers the entries that matched even though the call failed: 4 of 4 in "deleted",
    // but not all 4 in "replaced".
    EXPECT_EQ(static_cast<size_t>(removed) == entries, c.deletes);
    EXPECT_EQ(s.code, ErrorCode::Io) << s.message;
    EXPECT_EQ(s.system_error, expected) << s.message;
    EXPECT_TRUE(ReadFile(archive_) == bytes);
    EXPECT_TRUE(Leftovers(out_, "Orvane.lzh").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, RemoveHeld,
    ::testing::Values(HeldCase{"replaced", {"b.txt"}, false},
                      HeldCase{"deleted", {"a.txt", "b.txt", "sub\\", "sub2\\d.txt"}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Update, RemoveFailuresCarryTheSystemCode) {
    // A name that is not in the archive and an archive that does not exist report the same code;
    // an archive that cannot be read has its own.
    EXPECT_EQ(LhaArchive(archive_).Remove({"zzz.txt"}).system_error, localfs::kNotFound);
    const std::string missing = test::NativeJoin(out_, "missing.lzh");
    EXPECT_EQ(LhaArchive(missing).Remove({"a.txt"}).system_error, localfs::kNotFound);
    const std::string damaged = test::NativeJoin(out_, "damaged.lzh");
    orv::test::WriteFile(damaged, ReadFile(test::DataPath("written/damaged/bad_checksum.lzh")));
    EXPECT_EQ(LhaArchive(damaged).Remove({"a.txt"}).system_error, localfs::kDamaged);
}

// The new archive is written to "~<process>-<sequence>.~orvtmp" beside it, a name taken
// exclusively: files that already have the next names are passed over and left alone, and
// leftovers of processes that have ended are removed.
TEST_F(Update, TheNewArchiveIsWrittenToATemporaryOfTheOneForm) {
#ifdef _WIN32
    const uint32_t process = GetCurrentProcessId();
#else
    const uint32_t process = static_cast<uint32_t>(::getpid());
#endif
    // SetUp has already packed once, so the counter is asked for its value instead of assuming a
    // start. If the call returns 5, names 6 and 7 are taken below and the new archive has to use
    // 8, which is next + 2.
    const uint32_t next = NextTemporarySequence() + 1;
    const uint32_t started = io::ProcessStartStamp(process).value();
    const std::vector<std::string> taken = {TemporaryName(process, started, next),
                                            TemporaryName(process, started, next + 1)};
    for (const std::string& name : taken)
        orv::test::WriteFile(test::NativeJoin(out_, name), "not ours");
    std::vector<std::string> seen;
    // The temporary file exists just while Pack runs, so the folder is looked at from the progress
    // callback. Each unknown name is kept once, which means the leftover below must be gone before
    // the first callback or it would be recorded too.
    ProgressCallback progress = [&](const std::string&) {
        for (const std::string& name : Leftovers(out_, "Orvane.lzh"))
            if (std::find(taken.begin(), taken.end(), name) == taken.end() &&
                std::find(seen.begin(), seen.end(), name) == seen.end())
                seen.push_back(name);
    };
    // A temporary of a process that no longer runs is a leftover and goes.
    const std::string leftover = TemporaryName(0x3ffffffc, 1);
    orv::test::WriteFile(test::NativeJoin(out_, leftover), "left by a killed run");
    ASSERT_TRUE(LhaArchive(archive_).Pack(new_, {"e.txt"}, {}, progress).ok());
    // Exactly one temporary name was in use, the first free one after the two taken.
    EXPECT_EQ(seen, std::vector<std::string>{TemporaryName(process, started, next + 2)});
    EXPECT_EQ(Leftovers(out_, "Orvane.lzh"), taken);
    for (const std::string& name : taken)
        EXPECT_EQ(ReadFile(test::NativeJoin(out_, name)), "not ours");
    EXPECT_EQ(Names(archive_).back(), "e.txt");
}

TEST_F(Update, InvalidNamesAreRefused) {
    PackReport report;
    // The first five names are refused for a parent step, an absolute path, a drive letter, a "."
    // component and being empty. They do not keep "e.txt" from being packed.
    ASSERT_TRUE(LhaArchive(archive_)
                    .Pack(new_, {"../x", "/abs", "C:\\x", "a/./b", "", "e.txt"}, {}, {}, &report)
                    .ok());
    EXPECT_EQ(report.failed.size(), 5u);
    for (const auto& f : report.failed)
        EXPECT_EQ(f.status.code, ErrorCode::InvalidName) << f.name;
    EXPECT_EQ(report.packed, std::vector<std::string>{"e.txt"});
}

TEST_F(Update, ProgressNamesEachPackedEntry) {
    // A file of several pieces reports its name more than once.
    test::MakeFile(test::NativeJoin(new_, "big/large.txt"), test::TextLike(2500000, 3), kNew);
    std::vector<std::string> seen;
    ProgressCallback progress = [&](const std::string& name) { seen.push_back(name); };
    ASSERT_TRUE(LhaArchive(archive_)
                    .Pack(new_, {"e.txt", "big/large.txt", "b.txt"}, {}, progress, nullptr)
                    .ok());
    // Folds neighbouring repeats only. A name that came back after another one would appear twice
    // here and fail the comparison, so this also checks that files are packed one at a time in
    // list order.
    std::vector<std::string> distinct;
    for (const auto& n : seen)
        if (distinct.empty() || distinct.back() != n) distinct.push_back(n);
    EXPECT_EQ(distinct, (std::vector<std::string>{"e.txt", "big\\large.txt", "b.txt"}));
    EXPECT_GE(std::count(seen.begin(), seen.end(), "big\\large.txt"), 3);
    EXPECT_EQ(Content("big\\large.txt"), test::TextLike(2500000, 3));
}

TEST_F(Update, CreatesTheArchiveWhenMissing) {
    const std::string fresh = test::NativeJoin(out_, "new.lzh");
    // Pack treats a missing archive as an empty one, whereas Remove reports it as not found.
    ASSERT_TRUE(LhaArchive(fresh).Pack(new_, {"sub/c.txt", "e.txt"}).ok());
    EXPECT_EQ(Names(fresh), (std::vector<std::string>{"sub\\c.txt", "e.txt"}));
    ExpectWellFormed(fresh);
    // Nothing to pack: no archive.
    const std::string none = test::NativeJoin(out_, "none.lzh");
    EXPECT_TRUE(LhaArchive(none).Pack(new_, {}).ok());
    EXPECT_FALSE(io::FileExists(none));
}

// An archive written by another tool: its entries survive byte for byte, and a replaced entry
// goes to the end, as that tool does it (samples/update/u1 is its own result).
TEST(UpdateForeign, ReplacingInAJlhaArchiveKeepsTheOtherEntries) {
    orv::test::TempDir dir;
    const std::string archive = dir / "t.lzh";
    orv::test::WriteFile(archive, ReadFile(test::DataPath("samples/update/u0_initial.lzh")));
    test::MakeFile(dir / "hello.txt", "hello again\r\n", kNew);
    ASSERT_TRUE(LhaArchive(archive).Pack(dir.path(), {"hello.txt"}).ok());
    const std::string theirs = test::DataPath("samples/update/u1_after_u_hello.lzh");
    // Compares the whole order with the other tool's own result of the same update.
    EXPECT_EQ(Names(archive), Names(theirs));
    auto ours = EntryBytes(archive), jlha = EntryBytes(theirs);
    // "hello.txt" is left out because its content and time differ on purpose; just the four
    // entries that stay can be equal byte for byte.
    for (const char* kept : {"sub\\", "sub\\nested.txt", "sub\\deeper\\", "sub\\deeper\\x.c"})
        EXPECT_TRUE(ours[kept] == jlha[kept]) << kept;
    // Removing the folder entry takes what is below it.
    int removed = 0;
    ASSERT_TRUE(LhaArchive(archive).Remove({"SUB"}, &removed).ok());
    EXPECT_EQ(removed, 4);
    EXPECT_EQ(Names(archive), std::vector<std::string>{"hello.txt"});
}

// Two entries of one name (another tool appended without replacing): both give way to the
// new one, and both stay when the new one cannot be read.
TEST(UpdateForeign, EveryEntryOfTheNameIsReplaced) {
    orv::test::TempDir dir;
    test::MakeFile(dir / "a.txt", "version one\r\n", kOld);
    const std::string one = dir / "one.lzh", archive = dir / "t.lzh";
    ASSERT_TRUE(LhaArchive(one).Pack(dir.path(), {"a.txt"}).ok());
    std::string bytes = ReadFile(one);
    // Without the end byte the second copy continues the first: entry, entry, end byte. Had it
    // stayed, reading could stop before the duplicate.
    bytes.pop_back(); // the end byte: the same entry follows once more
    orv::test::WriteFile(archive, bytes + ReadFile(one));
    ASSERT_EQ(Names(archive), (std::vector<std::string>{"a.txt", "a.txt"}));

    io::RemoveFile(dir / "a.txt");
    PackReport report;
    EXPECT_TRUE(LhaArchive(archive).Pack(dir.path(), {"a.txt"}, {}, {}, &report).ok());
    // The request counts as one failure although two entries carry the name, and neither is
    // dropped, because no new entry took their place.
    EXPECT_EQ(report.failed.size(), 1u);
    EXPECT_EQ(Names(archive), (std::vector<std::string>{"a.txt", "a.txt"}));

    test::MakeFile(dir / "a.txt", "version two\r\n", kNew);
    ASSERT_TRUE(LhaArchive(archive).Pack(dir.path(), {"a.txt"}).ok());
    std::vector<Entry> entries = test::ListOrFail(LhaArchive(archive));
    // One new entry stands for both old ones, and the extraction below shows that it is the new
    // version.
    ASSERT_EQ(entries.size(), 1u);
    std::string data;
    ASSERT_TRUE(LhaArchive(archive).Extract(entries[0], data).ok());
    EXPECT_EQ(data, "version two\r\n");
}

class DamagedUpdate : public ::testing::TestWithParam<const char*> {};

// Both Pack and Remove must refuse the archive before writing. A copy in a temporary folder is
// used so the stored sample cannot change.
TEST_P(DamagedUpdate, LeavesTheArchiveAsItIs) {
    orv::test::TempDir dir;
    const std::string archive = dir / "Orvane.lzh";
    const std::string bytes =
        ReadFile(test::DataPath(std::string("written/damaged/") + GetParam() + ".lzh"));
    orv::test::WriteFile(archive, bytes);
    test::MakeFile(dir / "hello.txt", "replacement\r\n", kNew);
    EXPECT_FALSE(LhaArchive(archive).Pack(dir.path(), {"hello.txt"}).ok());
    EXPECT_FALSE(LhaArchive(archive).Remove({"hello.txt"}).ok());
    EXPECT_TRUE(ReadFile(archive) == bytes);
    // Just the source file remains beside the archive, so the refused calls left no temporary
    // file.
    EXPECT_EQ(Leftovers(dir.path(), "Orvane.lzh"), std::vector<std::string>{"hello.txt"});
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedUpdate,
                         ::testing::Values("truncated_header", "truncated_data", "bad_checksum",
                                           "bad_header_crc", "size_past_file", "ext_past_header",
                                           "trailing_garbage", "not_an_archive"),
                         [](const auto& info) { return std::string(info.param); });

TEST(ExtractToFile, WritesTheDataWithItsTimeOrNothing) {
    orv::test::TempDir dir;
    test::MakeFile(dir / "src" + orv::test::TempDir::Sep() + "a.txt", test::TextLike(5000, 1),
                   kOld);
    const std::string archive = dir / "t.lzh";
    ASSERT_TRUE(LhaArchive(archive).Pack(dir / "src", {"a.txt"}).ok());
    std::vector<Entry> entries = test::ListOrFail(LhaArchive(archive));
    ASSERT_EQ(entries.size(), 1u);
    const std::string target = dir / "a.out";
    ASSERT_TRUE(LhaArchive(archive).ExtractToFile(entries[0], target).ok());
    EXPECT_EQ(ReadFile(target), test::TextLike(5000, 1));
    localfs::FileInfo info;
    ASSERT_EQ(localfs::GetFileInfo(target, info), 0);
    // The entry's time is restored to the second and not left at the moment of extraction.
    EXPECT_EQ(info.unix_time, kOld);

    // A damaged entry leaves an existing target as it was, and no temporary file.
    const std::string damaged = dir / "bad.lzh";
    // This sample still lists without error; the damage shows only when the entry's data is
    // decoded, that is, after extraction has begun.
    orv::test::WriteFile(damaged, ReadFile(test::DataPath("written/damaged/bad_data_crc.lzh")));
    for (const Entry& e : test::ListOrFail(LhaArchive(damaged))) {
        if (e.name == "sub\\deeper\\text.txt") {
            EXPECT_EQ(LhaArchive(damaged).ExtractToFile(e, target).code, ErrorCode::BadDataCrc);
        }
    }
    // The target still holds the earlier, good extraction, so failed output never reached it.
    EXPECT_EQ(ReadFile(target), test::TextLike(5000, 1));
    // "src" is a folder and is not counted, which leaves the extracted file and the damaged
    // archive.
    EXPECT_EQ(Leftovers(dir.path(), "t.lzh"), (std::vector<std::string>{"a.out", "bad.lzh"}));
}

TEST(ExtractToFile, AnEntryTheArchiveNoLongerHoldsIsNotFound) {
    orv::test::TempDir dir;
    test::MakeFile(dir / "a.txt", "first\r\n", kOld);
    test::MakeFile(dir / "b.txt", "second\r\n", kOld);
    const std::string archive = dir / "t.lzh";
    ASSERT_TRUE(LhaArchive(archive).Pack(dir.path(), {"a.txt", "b.txt"}).ok());
    // Entries are a snapshot of the archive at this moment. Removing "a.txt" moves "b.txt" to the
    // front, so listed[1] points at a position that no longer holds it. Extract reports NotFound
    // although the name still exists, so callers must list again after a change.
    std::vector<Entry> listed = test::ListOrFail(LhaArchive(archive));
    ASSERT_TRUE(LhaArchive(archive).Remove({"a.txt"}).ok());
    std::string data;
    EXPECT_EQ(LhaArchive(archive).Extract(listed[1], data).code, ErrorCode::NotFound);
}

TEST(ArchiveType, ChosenByTheExtension) {
    // Case is ignored, and a dot in a folder name such as "dir.v2" does not count as the
    // extension.
    for (const char* ok : {"C:\\backup\\Orvane.lzh", "x.LZH", "dir.v2/x.Lzh"}) {
        std::optional<LhaArchive> a;
        EXPECT_TRUE(OpenArchive(ok, a).ok()) << ok;
        EXPECT_TRUE(a.has_value());
    }
    // Only the last extension of the file name decides: "Orvane.lzh.bak" ends in another one, and
    // in "a.lzh\b" the extension belongs to the folder.
    for (const char* bad : {"Orvane.zip", "Orvane", "Orvane.lzh.bak", "a.lzh\\b", "x.lha"}) {
        std::optional<LhaArchive> a;
        Status s = OpenArchive(bad, a);
        EXPECT_EQ(s.code, ErrorCode::UnknownArchiveType) << bad;
        EXPECT_EQ(s.message, "Cannnot detect archive type.");
        EXPECT_FALSE(a.has_value());
    }
}

TEST(EntryNames, CompareWithoutCaseOrDelimiter) {
    // A run of delimiters becomes a single "\". A trailing one is kept, since it marks a folder,
    // but SameEntryName ignores it, so "sub\" equals "SUB".
    EXPECT_EQ(NormalizeEntryName("a/b\\\\c"), "a\\b\\c");
    EXPECT_EQ(NormalizeEntryName("dir/"), "dir\\");
    EXPECT_TRUE(SameEntryName("Sub/File.TXT", "sub\\file.txt"));
    EXPECT_TRUE(SameEntryName("sub\\", "SUB"));
    EXPECT_TRUE(SameEntryName("ＡＢＣ.txt", "ａｂｃ.TXT")); // full-width letters fold too
    EXPECT_FALSE(SameEntryName("sub\\a", "sub\\b"));
    EXPECT_FALSE(SameEntryName("a", "a.txt"));
}

} // namespace
} // namespace orv::lha
