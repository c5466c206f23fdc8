// The -lh5- family coder: CRC-16, Huffman codes, and encoder-to-decoder round trips over data
// chosen for the edges of the stream format.

#include "archive/byte_io.h"
#include "archive/crc16.h"
#include "archive/huffman.h"
#include "archive/lh_decoder.h"
#include "archive/lh_encoder.h"
#include "archive_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>

namespace orv::lha {
namespace {

using test::RandomBytes;
using test::TextLike;

// A reference without tables: each byte is folded into the low end and shifted out bit by bit with
// the reflected polynomial 0xA001, starting from 0. The library's CRC is checked against it.
uint16_t BitwiseCrc16(const std::string& s) {
    uint16_t crc = 0;
    for (unsigned char b : s) {
        crc ^= b;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
    }
    return crc;
}

TEST(Crc16, CheckValue) {
    EXPECT_EQ(Crc16("123456789"), 0xBB3D);
}

TEST(Crc16, PiecewiseEqualsBitwise) {
    const std::string data = RandomBytes(1000, 7);
    // Cuts at 0 and 1000 leave one piece empty, which must not change the CRC. The values around 8
    // give pieces just shorter and just longer than eight bytes.
    for (size_t cut : {0u, 1u, 7u, 8u, 9u, 500u, 999u, 1000u}) {
        SCOPED_TRACE(cut);
        uint16_t crc = UpdateCrc16(0, data.data(), cut);
        crc = UpdateCrc16(crc, data.data() + cut, data.size() - cut);
        EXPECT_EQ(crc, BitwiseCrc16(data));
    }
}

// Adds up the share of the code space each length takes, in units of the longest code. With a
// limit of 16, lengths 1, 2, 2 give 32768 + 16384 + 16384 = 65536, exactly full. A smaller sum
// leaves bit patterns unused; a larger one cannot be a prefix code. Length 0 means the symbol has
// no code.
int64_t KraftSum(const std::vector<uint8_t>& lengths) {
    int64_t sum = 0;
    for (uint8_t l : lengths)
        if (l) sum += int64_t{1} << (kMaxCodeLength - l);
    return sum;
}

TEST(Huffman, LengthsAreCompleteAndLimited) {
    struct Case {
        const char* name;
        std::vector<uint32_t> freq;
    };
    // Each Fibonacci number is about as large as all smaller ones together, so an unlimited
    // Huffman tree becomes a chain, 39 levels deep for 40 symbols. The largest value, 102334155,
    // still fits 32 bits.
    std::vector<uint32_t> fib(40);
    fib[0] = fib[1] = 1;
    for (size_t i = 2; i < fib.size(); ++i)
        fib[i] = fib[i - 1] + fib[i - 2];
    std::vector<uint32_t> flat(510, 3);
    std::vector<uint32_t> sparse(510, 0);
    sparse[3] = 1000;
    sparse[300] = 1;
    sparse[509] = 1;
    for (const Case& c : {Case{"two", {5, 0, 9}}, Case{"fibonacci", fib}, Case{"flat", flat},
                          Case{"sparse", sparse}}) {
        SCOPED_TRACE(c.name);
        std::vector<uint8_t> len(c.freq.size());
        BuildCodeLengths(c.freq.data(), static_cast<int>(c.freq.size()), kMaxCodeLength,
                         len.data());
        // Equality demands both that the codes do not overlap and that no bit pattern is left
        // over, also after the lengths were limited.
        EXPECT_EQ(KraftSum(len), int64_t{1} << kMaxCodeLength);
        EXPECT_LE(*std::max_element(len.begin(), len.end()), kMaxCodeLength);
        // A symbol has a code exactly when it occurs: one that occurs without a code could not be
        // written, and one that never occurs would waste code space.
        for (size_t i = 0; i < len.size(); ++i)
            EXPECT_EQ(len[i] == 0, c.freq[i] == 0) << i;
    }
    // Fibonacci frequencies need more than 16 levels without the limit.
    std::vector<uint8_t> len(fib.size());
    BuildCodeLengths(fib.data(), static_cast<int>(fib.size()), kMaxCodeLength, len.data());
    EXPECT_EQ(*std::max_element(len.begin(), len.end()), kMaxCodeLength);
}

TEST(Huffman, SingleSymbolGetsNoCode) {
    std::vector<uint32_t> freq(19, 0);
    freq[4] = 12;
    // Prefilled with 9 to show that every length is overwritten, including those of symbols that
    // do not occur.
    std::vector<uint8_t> len(19, 9);
    BuildCodeLengths(freq.data(), 19, kMaxCodeLength, len.data());
    EXPECT_EQ(std::count(len.begin(), len.end(), 0), 19);
}

TEST(Huffman, DecoderReadsEveryCode) {
    std::vector<uint32_t> fib(30);
    fib[0] = fib[1] = 1;
    for (size_t i = 2; i < fib.size(); ++i)
        fib[i] = fib[i - 1] + fib[i - 2];
    std::vector<uint32_t> freq(510, 0);
    // Spreads the 30 used symbols over the alphabet, at 0, 17, 34 up to 493, with unused ones
    // between them. Their frequencies push the code lengths up to the limit, so short and long
    // codes are both looked up.
    for (size_t i = 0; i < fib.size(); ++i)
        freq[i * 17] = fib[i];
    std::vector<uint8_t> len(510);
    BuildCodeLengths(freq.data(), 510, kMaxCodeLength, len.data());
    std::vector<uint16_t> codes(510);
    AssignCodes(len.data(), 510, codes.data());
    HuffmanDecoder d;
    ASSERT_TRUE(d.Build(len.data(), 510, 12));
    for (int sym = 0; sym < 510; ++sym) {
        if (!len[sym]) continue;
        int got_len = 0;
        // Decode looks at 16 bits with the code at the top, so the code is shifted up: the 3-bit
        // code 101 becomes 0xA000. The bits below it are zero here and must not affect the result.
        uint32_t next16 = static_cast<uint32_t>(codes[sym]) << (16 - len[sym]);
        EXPECT_EQ(d.Decode(next16, got_len), sym);
        EXPECT_EQ(got_len, len[sym]);
    }
}

TEST(Huffman, DecoderRefusesOverfullAndAcceptsIncomplete) {
    HuffmanDecoder d;
    // Three 1-bit codes would need one and a half times the code space.
    const uint8_t overfull[] = {1, 1, 1};
    EXPECT_FALSE(d.Build(overfull, 3, 8));
    const uint8_t too_long[] = {1, 17};
    EXPECT_FALSE(d.Build(too_long, 2, 8));
    // One more than the 16 bits a code may have.
    const uint8_t incomplete[] = {1, 2};
    ASSERT_TRUE(d.Build(incomplete, 2, 8));
    int len;
    EXPECT_EQ(d.Decode(0xC000, len), -1); // "11" is no code
    EXPECT_EQ(d.Decode(0x8000, len), 1);
}

// ---- Round trips ---------------------------------------------------------------------------

struct CodecCase {
    const char* name;
    std::string (*make)(unsigned window);
};

// The unit is random, so there is little to match inside it and matches mostly reach back by whole
// units. The total need not be a multiple of the unit; the last copy is cut.
std::string Repeats(size_t unit, size_t total, uint32_t seed) {
    std::string r = RandomBytes(unit, seed), out;
    while (out.size() < total)
        out += r;
    out.resize(total);
    return out;
}

// The same 64 bytes at the start and `distance` bytes later, random bytes between: a match
// only when the distance fits the window.
std::string EchoAt(size_t distance) {
    // `distance` must be at least 64, or the copy would overlap its own source.
    std::string out = RandomBytes(distance + 64, 99);
    std::copy(out.begin(), out.begin() + 64, out.begin() + static_cast<long>(distance));
    return out;
}

// Letter counts run 1, 1, 2, 3 up to 46368, 121392 bytes in all, a skew that drives literal code
// lengths apart. Shuffling breaks up the long runs that would otherwise be coded as a few matches.
std::string FibonacciLiterals() {
    std::vector<uint32_t> fib(24);
    fib[0] = fib[1] = 1;
    for (size_t i = 2; i < fib.size(); ++i)
        fib[i] = fib[i - 1] + fib[i - 2];
    std::string out;
    for (size_t i = 0; i < fib.size(); ++i)
        out.append(fib[i], static_cast<char>('A' + i));
    std::shuffle(out.begin(), out.end(), std::mt19937(5));
    return out;
}

// Each row runs with all three methods, 42 tests in all. The sizes go from nothing to more than
// two whole segments, and the two echo rows sit on either side of the window limit.
const CodecCase kCodecCases[] = {
    {"empty", [](unsigned) { return std::string(); }},
    {"one_byte", [](unsigned) { return std::string("x"); }},
    {"short_text", [](unsigned) { return std::string("hello hello hello hello!"); }},
    {"one_byte_100k", [](unsigned) { return std::string(100000, 'a'); }},
    {"repeat_256", [](unsigned) { return Repeats(256, 20000, 1); }},
    {"repeat_257", [](unsigned) { return Repeats(257, 20000, 2); }},
    {"echo_at_window", [](unsigned w) { return EchoAt(w); }},
    {"echo_past_window", [](unsigned w) { return EchoAt(w + 1); }},
    {"random_64k", [](unsigned) { return RandomBytes(65536, 3); }},
    {"random_200k", [](unsigned) { return RandomBytes(200000, 4); }},
    {"text_1m", [](unsigned) { return TextLike(1 << 20, 5); }},
    {"text_three_segments", [](unsigned) { return TextLike(2 * kSegmentSize + 12345, 6); }},
    {"fibonacci_literals", [](unsigned) { return FibonacciLiterals(); }},
    {"spaces", [](unsigned) { return std::string(5000, ' '); }},
};

class CodecRoundTrip : public ::testing::TestWithParam<std::tuple<const char*, CodecCase>> {};

TEST_P(CodecRoundTrip, DecodesToTheInput) {
    auto [method, c] = GetParam();
    // Dereferenced unchecked, so the suite may name only methods LhParamsFor knows.
    LhParams params = *LhParamsFor(method);
    const std::string data = c.make(params.window());
    const std::string packed = EncodeLh(params, data);
    if (!data.empty()) {
        EXPECT_FALSE(packed.empty());
    }
    std::string back;
    StringSink sink(back);
    MemorySource source(packed);
    uint16_t crc = 0;
    // Strict: a reference before the start would decode differently in some readers.
    Status s = DecodeLh(params, source, packed.size(), data.size(), sink, crc, true);
    ASSERT_TRUE(s.ok()) << s.message;
    // Compared inside EXPECT_TRUE so that a mismatch does not print up to megabytes of data.
    EXPECT_TRUE(back == data);
    EXPECT_EQ(crc, Crc16(data));
}

INSTANTIATE_TEST_SUITE_P(Table, CodecRoundTrip,
                         ::testing::Combine(::testing::Values("-lh5-", "-lh6-", "-lh7-"),
                                            ::testing::ValuesIn(kCodecCases)),
                         [](const auto& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // dashes are cut off: "-lh5-" with "empty" gives "lh5_empty".
                             std::string m = std::get<0>(info.param);
                             return m.substr(1, 3) + "_" + std::get<1>(info.param).name;
                         });

TEST(Encoder, CompressesWhatRepeats) {
    LhParams p = *LhParamsFor("-lh5-");
    EXPECT_LT(EncodeLh(p, std::string(100000, 'a')).size(), 200u);
    EXPECT_LT(EncodeLh(p, TextLike(100000, 1)).size(), 40000u);
    // Incompressible data grows only by its tables and codes.
    EXPECT_LT(EncodeLh(p, RandomBytes(100000, 1)).size(), 101000u);
}

TEST(Encoder, EchoBeyondTheWindowIsNotFound) {
    // Random bytes cost about 8 bits each; a found echo of 64 bytes would save about 60 bytes.
    LhParams p = *LhParamsFor("-lh5-");
    // The second input is one byte longer, far less than the 40 bytes demanded, so the gap has to
    // come from the lost match. The margin stays below the estimated 60 bytes to allow for table
    // differences.
    size_t inside = EncodeLh(p, EchoAt(p.window())).size();
    size_t outside = EncodeLh(p, EchoAt(p.window() + 1)).size();
    EXPECT_LT(inside + 40, outside);
}

// ---- Damaged streams ----------------------------------------------------------------------

struct BadStream {
    const char* name;
    std::string stream;
    uint64_t original_size;
};

std::string Valid(const std::string& data) {
    return EncodeLh(*LhParamsFor("-lh5-"), data);
}

std::vector<BadStream> BadStreams() {
    const std::string text = TextLike(30000, 8);
    const std::string packed = Valid(text);
    // Streams with zero bytes are built with an explicit length, since a plain literal would end
    // at the first zero.
    std::vector<BadStream> out;
    out.push_back({"truncated", packed.substr(0, packed.size() / 2), text.size()});
    out.push_back({"last_byte_missing", packed.substr(0, packed.size() - 1), text.size()});
    out.push_back({"empty_stream", std::string(), 10});
    // The stream itself is valid; only the stated size is 100 bytes too small, so its matches and
    // literals lead past the end.
    out.push_back({"decodes_past_size", packed, text.size() - 100});
    out.push_back({"zero_symbol_block", std::string(8, '\0'), 10});
    // n = 20 pt lengths, more than the 19 symbols.
    out.push_back({"pt_table_too_long", std::string("\x00\x10\xA0\x00\x00\x00\x00\x00", 8), 10});
    // pt length 7 followed by ten 1-bits: 17, longer than any code may be.
    out.push_back({"pt_length_17", std::string("\x00\x10\x0F\xFF\xE0\x00\x00\x00", 8), 10});
    out.push_back({"all_ones", std::string(64, '\xFF'), 1000});
    return out;
}

class DamagedStream : public ::testing::TestWithParam<BadStream> {};

TEST_P(DamagedStream, IsReportedAsCorrupt) {
    const BadStream& b = GetParam();
    std::string out;
    StringSink sink(out);
    MemorySource source(b.stream);
    uint16_t crc;
    Status s = DecodeLh(*LhParamsFor("-lh5-"), source, b.stream.size(), b.original_size, sink, crc);
    EXPECT_EQ(s.code, ErrorCode::CorruptData) << s.message;
    // Output produced before the fault may remain, but never more than the stated size.
    EXPECT_LE(out.size(), b.original_size);
}

INSTANTIATE_TEST_SUITE_P(Table, DamagedStream, ::testing::ValuesIn(BadStreams()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Decoder, IgnoresBytesAfterTheLastBlock) {
    const std::string text = TextLike(5000, 9);
    // The two extra bytes are counted in the packed size passed below. Decoding must succeed once
    // the original size is reached, although input is left over.
    std::string packed = Valid(text) + std::string(2, '\0');
    std::string out;
    StringSink sink(out);
    MemorySource source(packed);
    uint16_t crc;
    ASSERT_TRUE(
        DecodeLh(*LhParamsFor("-lh5-"), source, packed.size(), text.size(), sink, crc).ok());
    EXPECT_TRUE(out == text);
}

} // namespace
} // namespace orv::lha
