// Interoperability with independent LHA tools (native only): archives Orvane writes are
// tested, listed and extracted bit for bit by lhasa, 7-Zip, bsdtar, unar/lsar and jlha; archives
// jlha writes at every level and method are read by Orvane. jlha's exit code means nothing
// (it reports success on damaged data), so only its output is compared.

#include "archive/lha_archive.h"
#include "archive_test_util.h"
#include "common/file_io.h"
#include "common/text.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sys/wait.h>

namespace orv::lha {
namespace {

namespace fs = std::filesystem;

std::string Quote(const std::string& s) {
    std::string out = "'";
    for (char c : s)
        out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// Runs a shell command; its exit status, with stdout and stderr in `output`.
int Shell(const std::string& command, std::string* output = nullptr) {
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return -1;
    std::string out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int status = pclose(p);
    if (output) *output = out;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Have(const std::string& tool) {
    return Shell("command -v " + Quote(tool)) == 0;
}

#define REQUIRE_TOOL(tool)                                                                         \
    if (!Have(tool)) GTEST_SKIP() << tool << " is not installed (scripts/setup.sh installs it)"

// Every file below `dir`: name bytes on disk (relative, "/") to content.
std::map<std::string, std::string> Tree(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (auto& it : fs::recursive_directory_iterator(dir))
        if (it.is_regular_file())
            out[fs::relative(it.path(), dir).string()] = orv::test::ReadFile(it.path().string());
    return out;
}

struct File {
    std::string name; // UTF-8, "/"
    std::string bytes;
};

std::vector<File> AsciiTree() {
    return {{"hello.txt", "Hello, peers!\r\n"},
            {"empty.dat", ""},
            {"sub/nested.txt", test::TextLike(3000, 1)},
            {"sub/deeper/x.c", "int main(void) { return 0; }\n"},
            {"random.bin", test::RandomBytes(70000, 2)},
            {"large.txt", test::TextLike(1300000, 3)}};
}
// 表 and ソ end in 0x5C in code page 932, the byte of "\".
std::vector<File> Cp932Tree() {
    return {{"日本語.txt", "日本語の中身\r\n"},
            {"フォルダ/表計算ソフト.txt", test::TextLike(5000, 4)},
            {"ﾊﾝｶｸ.txt", "half-width katakana\r\n"}};
}
std::vector<File> Utf8Tree() {
    return {{"café/한글.txt", test::TextLike(4000, 5)}, {"emoji 😀.txt", "beyond the BMP\r\n"}};
}

// The name a tool that passes name bytes through gives the file on disk.
std::string StoredBytes(const std::string& utf8) {
    auto cp932 = Utf8ToCp932(utf8);
    return cp932 ? *cp932 : utf8;
}

struct Peer {
    const char* name;
    const char* tool;
    // Shell command extracting archive $A into folder $D.
    const char* extract;
    const char* test; // integrity check by exit code, or nullptr
    bool raw_names;   // file names on disk are the stored bytes
};

const Peer kPeers[] = {
    {"lhasa", "lhasa", "lhasa -xw=\"$D\" \"$A\"", "lhasa t \"$A\"", true},
    {"7z", "7z", "7z x -y -o\"$D\" \"$A\"", "7z t \"$A\"", true},
    {"bsdtar", "bsdtar", "LC_ALL=C.UTF-8 bsdtar -xf \"$A\" -C \"$D\"",
     "LC_ALL=C.UTF-8 bsdtar -tf \"$A\"", false},
    {"unar", "unar", "unar -q -f -D -o \"$D\" \"$A\"", "lsar -t \"$A\"", false},
    // y: names in code page 932 (jlha's own default is Latin-1).
    {"jlha", "jlha", "cd \"$D\" && jlha xqy \"$A\"", nullptr, false},
};

std::string Expand(const char* tmpl, const std::string& archive, const std::string& dir) {
    return "A=" + Quote(archive) + " D=" + Quote(dir) + "; " + tmpl;
}

struct WriteCase {
    const char* name;
    int level;
    Method method;
    std::vector<File> (*tree)();
    std::vector<const char*> peers; // those that can hold these names
};

const char* const kAllPeers[] = {"lhasa", "7z", "bsdtar", "unar", "jlha"};

std::vector<WriteCase> WriteCases() {
    std::vector<const char*> all(std::begin(kAllPeers), std::end(kAllPeers));
    return {
        {"l1_lh5", 1, Method::Lh5, AsciiTree, all},
        {"l2_lh5", 2, Method::Lh5, AsciiTree, all},
        {"l0_lh5", 0, Method::Lh5, AsciiTree, all},
        {"l1_lh0", 1, Method::Stored, AsciiTree, all},
        {"l1_lh6", 1, Method::Lh6, AsciiTree, all},
        {"l2_lh7", 2, Method::Lh7, AsciiTree, all},
        {"l1_cp932", 1, Method::Lh5, Cp932Tree, all},
        {"l2_cp932", 2, Method::Lh5, Cp932Tree, all},
        // Level 0 has no room to say that the names are code page 932, which bsdtar needs.
        {"l0_cp932", 0, Method::Lh5, Cp932Tree, {"lhasa", "7z", "unar", "jlha"}},
        // jlha reads every name as code page 932 or Latin-1.
        {"l1_utf8", 1, Method::Lh5, Utf8Tree, {"lhasa", "7z", "bsdtar", "unar"}},
        {"l2_utf8", 2, Method::Lh5, Utf8Tree, {"lhasa", "7z", "bsdtar", "unar"}},
    };
}

// Each case with each peer that can show its names.
std::vector<std::tuple<WriteCase, Peer>> WritePairs() {
    std::vector<std::tuple<WriteCase, Peer>> out;
    for (const WriteCase& c : WriteCases())
        for (const Peer& peer : kPeers)
            if (std::any_of(c.peers.begin(), c.peers.end(),
                            [&](const char* p) { return std::string(p) == peer.name; }))
                out.emplace_back(c, peer);
    return out;
}

class OrvaneToPeer : public ::testing::TestWithParam<std::tuple<WriteCase, Peer>> {};

TEST_P(OrvaneToPeer, ExtractsBitExact) {
    auto [c, peer] = GetParam();
    REQUIRE_TOOL(peer.tool);
    orv::test::TempDir dir;
    const std::string src = dir / "src", out = dir / "out", archive = dir / "t.lzh";
    std::vector<std::string> names;
    for (const File& f : c.tree()) {
        test::MakeFile(test::NativeJoin(src, f.name), f.bytes, 1614834368);
        names.push_back(f.name);
    }
    PackOptions options;
    options.header_level = c.level;
    options.method = c.method;
    PackReport report;
    ASSERT_TRUE(LhaArchive(archive).Pack(src, names, options, {}, &report).ok());
    ASSERT_TRUE(report.failed.empty()) << report.failed[0].status.message;
    EXPECT_EQ(io::CreateDirectories(out), 0);

    std::string log;
    if (peer.test) {
        EXPECT_EQ(Shell(Expand(peer.test, archive, out), &log), 0) << log;
    }
    Shell(Expand(peer.extract, archive, out), &log);
    std::map<std::string, std::string> want;
    size_t split = 0;
    for (const File& f : c.tree()) {
        const std::string disk = peer.raw_names ? StoredBytes(f.name) : f.name;
        // Tools that pass name bytes through take a code page 932 trail byte 0x5C for a
        // folder delimiter (a Windows reader decodes the name first).
        if (peer.raw_names && disk.find('\\') != std::string::npos) {
            ++split;
            continue;
        }
        want[disk] = f.bytes;
    }
    std::map<std::string, std::string> got = Tree(out);
    EXPECT_EQ(got.size(), want.size() + split) << log;
    for (const auto& [name, bytes] : want) {
        ASSERT_TRUE(got.count(name)) << peer.name << " did not write " << name << "\n" << log;
        EXPECT_TRUE(got[name] == bytes) << peer.name << " wrote other bytes for " << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Peers, OrvaneToPeer, ::testing::ValuesIn(WritePairs()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + "_" +
                                    std::get<1>(info.param).name;
                         });

// How a stream ends depends on where its last code falls in the last byte; many small files
// give every case, which readers that read ahead (unar) are picky about.
TEST(OrvaneToPeerEnds, EveryStreamEndIsRead) {
    REQUIRE_TOOL("lsar");
    REQUIRE_TOOL("bsdtar");
    REQUIRE_TOOL("7z");
    REQUIRE_TOOL("lhasa");
    orv::test::TempDir dir;
    std::vector<std::string> names;
    for (int i = 0; i < 120; ++i) {
        std::string name = "f" + std::to_string(i) + ".txt";
        test::MakeFile(test::NativeJoin(dir / "src", name),
                       test::TextLike(60 + 7 * static_cast<size_t>(i), static_cast<uint32_t>(i)),
                       1614834368);
        names.push_back(name);
    }
    const std::string archive = dir / "t.lzh";
    ASSERT_TRUE(LhaArchive(archive).Pack(dir / "src", names).ok());
    std::string log;
    EXPECT_EQ(Shell("lsar -t " + Quote(archive), &log), 0) << log;
    EXPECT_NE(log.find("120 passed, 0 failed"), std::string::npos) << log;
    EXPECT_EQ(Shell("7z t " + Quote(archive), &log), 0) << log;
    EXPECT_EQ(Shell("lhasa t " + Quote(archive), &log), 0) << log;
    EXPECT_EQ(io::CreateDirectories(dir / "out"), 0);
    EXPECT_EQ(Shell("bsdtar -xf " + Quote(archive) + " -C " + Quote(dir / "out"), &log), 0) << log;
    EXPECT_EQ(Tree(dir / "out"), Tree(dir / "src"));
}

// What the listing tools say of an Orvane archive: names, sizes and CRC as Orvane lists them.
TEST(OrvaneToPeerListing, LsarAndSevenZipAgree) {
    REQUIRE_TOOL("lsar");
    REQUIRE_TOOL("7z");
    test::UseUtc();
    orv::test::TempDir dir;
    std::vector<std::string> names;
    for (const File& f : AsciiTree()) {
        test::MakeFile(test::NativeJoin(dir / "src", f.name), f.bytes, 1614834368);
        names.push_back(f.name);
    }
    const std::string archive = dir / "t.lzh";
    ASSERT_TRUE(LhaArchive(archive).Pack(dir / "src", names).ok());
    std::string lsar, sz;
    ASSERT_EQ(Shell("lsar -j " + Quote(archive), &lsar), 0);
    ASSERT_EQ(Shell("7z l -slt " + Quote(archive), &sz), 0);
    for (const Entry& e : test::ListOrFail(LhaArchive(archive))) {
        SCOPED_TRACE(e.name);
        std::string slash = e.name;
        std::replace(slash.begin(), slash.end(), '\\', '/');
        EXPECT_NE(lsar.find("\"XADFileName\": \"" + slash + "\""), std::string::npos);
        EXPECT_NE(lsar.find("\"LHACRC16\": " + std::to_string(e.crc) + ","), std::string::npos);
        char crc[16];
        std::snprintf(crc, sizeof crc, "%08X", e.crc);
        EXPECT_NE(sz.find("Path = " + slash +
                          "\nFolder = -\nSize = " + std::to_string(e.original_size) +
                          "\nPacked Size = " + std::to_string(e.packed_size)),
                  std::string::npos);
        EXPECT_NE(sz.find(std::string("CRC = ") + crc + "\nMethod = " + e.method),
                  std::string::npos);
        // Extended header 0x54 carries the exact time; 7-Zip shows it.
        EXPECT_NE(sz.find("Modified = 2021-03-04 05:06:08"), std::string::npos);
    }
}

// ---- jlha writes, Orvane reads --------------------------------------------------------------

struct JlhaCase {
    const char* name;
    const char* options; // after "a"
    const char* method;  // of the text files
    bool japanese;
};

class JlhaToOrvane : public ::testing::TestWithParam<JlhaCase> {};

TEST_P(JlhaToOrvane, ListsAndExtractsEverything) {
    const JlhaCase& c = GetParam();
    REQUIRE_TOOL("jlha");
    test::UseUtc(); // jlha writes DOS stamps in the local time it inherits
    orv::test::TempDir dir;
    const std::string src = dir / "src", archive = dir / "t.lzh";
    std::vector<File> files = AsciiTree();
    if (c.japanese)
        for (const File& f : Cp932Tree())
            files.push_back(f);
    for (const File& f : files)
        test::MakeFile(test::NativeJoin(src, f.name), f.bytes, 1614834368);
    std::string log;
    Shell("cd " + Quote(src) + " && jlha a" + c.options + "q " + Quote(archive) + " *", &log);
    ASSERT_TRUE(io::FileExists(archive)) << log;

    LhaArchive a(archive);
    std::map<std::string, std::string> got;
    std::set<std::string> methods;
    for (const Entry& e : test::ListOrFail(a)) {
        std::string data;
        Status s = a.Extract(e, data);
        ASSERT_TRUE(s.ok()) << e.name << ": " << s.message;
        if (e.is_directory) continue;
        got[e.name] = data;
        methods.insert(e.method);
        EXPECT_EQ(test::ModifiedText(e), "2021-03-04 05:06:08") << e.name;
    }
    EXPECT_TRUE(methods.count(c.method)) << "no entry packed with " << c.method;
    EXPECT_EQ(got.size(), files.size());
    for (const File& f : files) {
        std::string name = NormalizeEntryName(f.name);
        ASSERT_TRUE(got.count(name)) << "no entry " << name;
        EXPECT_TRUE(got[name] == f.bytes) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Levels, JlhaToOrvane,
    ::testing::Values(
        JlhaCase{"l0_lh0", "0z", "-lh0-", false}, JlhaCase{"l0_lh5", "0o5", "-lh5-", false},
        JlhaCase{"l0_lh6", "0o6", "-lh6-", false}, JlhaCase{"l0_lh7", "0o7", "-lh7-", false},
        JlhaCase{"l1_lh0", "1z", "-lh0-", false}, JlhaCase{"l1_lh5", "1o5", "-lh5-", false},
        JlhaCase{"l1_lh6", "1o6", "-lh6-", false}, JlhaCase{"l1_lh7", "1o7", "-lh7-", false},
        JlhaCase{"l2_lh0", "2z", "-lh0-", false}, JlhaCase{"l2_lh5", "2o5", "-lh5-", false},
        JlhaCase{"l2_lh6", "2o6", "-lh6-", false}, JlhaCase{"l2_lh7", "2o7", "-lh7-", false},
        JlhaCase{"l0_japanese", "0o5y", "-lh5-", true},
        JlhaCase{"l1_japanese", "1o5y", "-lh5-", true},
        JlhaCase{"l2_japanese", "2o5y", "-lh5-", true}),
    [](const auto& info) { return std::string(info.param.name); });

// jlha's update of an Orvane archive keeps Orvane's entries readable, and the other way round.
TEST(JlhaRoundTrip, EachUpdatesTheOthersArchive) {
    REQUIRE_TOOL("jlha");
    orv::test::TempDir dir;
    const std::string src = dir / "src", archive = dir / "t.lzh";
    test::MakeFile(test::NativeJoin(src, "a.txt"), test::TextLike(9000, 7), 1614834368);
    test::MakeFile(test::NativeJoin(src, "sub/b.txt"), test::TextLike(7000, 8), 1614834368);
    test::MakeFile(test::NativeJoin(src, "c.txt"), "from jlha\r\n", 1614834368);
    ASSERT_TRUE(LhaArchive(archive).Pack(src, {"a.txt", "sub/b.txt"}).ok());
    std::string log;
    Shell("cd " + Quote(src) + " && jlha aq " + Quote(archive) + " c.txt", &log);
    test::MakeFile(test::NativeJoin(src, "a.txt"), "replaced by Orvane\r\n", 1700000000);
    ASSERT_TRUE(LhaArchive(archive).Pack(src, {"a.txt"}).ok());
    std::vector<Entry> entries = test::ListOrFail(LhaArchive(archive));
    std::vector<std::string> names;
    for (const Entry& e : entries)
        names.push_back(e.name);
    EXPECT_EQ(names, (std::vector<std::string>{"sub\\b.txt", "c.txt", "a.txt"})) << log;
    ASSERT_EQ(Shell("lhasa t " + Quote(archive), &log), 0) << log;
    EXPECT_EQ(io::CreateDirectories(dir / "out"), 0);
    Shell("cd " + Quote(dir / "out") + " && jlha xq " + Quote(archive), &log);
    EXPECT_EQ(orv::test::ReadFile(dir / "out/a.txt"), "replaced by Orvane\r\n");
    EXPECT_EQ(orv::test::ReadFile(dir / "out/sub/b.txt"), test::TextLike(7000, 8));
    EXPECT_EQ(orv::test::ReadFile(dir / "out/c.txt"), "from jlha\r\n");
}

} // namespace
} // namespace orv::lha
