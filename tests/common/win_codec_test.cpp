// The portable codec and case folding must agree with the Windows API on every character.
#include "common/compare.h"
#include "common/text.h"

#include <gtest/gtest.h>
#include <windows.h>

namespace orv {
namespace {

TEST(WinCodec, EncodingMatchesWideCharToMultiByteForTheWholeBmp) {
    int mismatches = 0;
    for (unsigned u = 1; u < 0x10000; ++u) {
        // Surrogate halves are not characters by themselves and have no valid UTF-8 form.
        if (u >= 0xD800 && u < 0xE000) continue;
        wchar_t w = static_cast<wchar_t>(u);
        char buf[8];
        BOOL used = FALSE;
        // Without WC_NO_BEST_FIT_CHARS Windows would swap in look-alikes, such as a backslash for
        // the yen sign. With it, a character that has no exact form is reported through used.
        int n =
            WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, &w, 1, buf, sizeof buf, nullptr, &used);
        std::string utf8;
        AppendUtf8(utf8, u);
        auto ours = Utf8ToCp932(utf8);
        bool apiOk = n > 0 && !used;
        // The bytes are compared only when Windows succeeded; otherwise buf may hold just the
        // default character.
        if (apiOk != ours.has_value() || (apiOk && *ours != std::string(buf, n))) {
            // Each mismatch is counted but only the first nine are printed, so a broken table does
            // not flood the log. The total is checked after the loop.
            if (++mismatches < 10) ADD_FAILURE() << "U+" << std::hex << u;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(WinCodec, DecodingMatchesMultiByteToWideCharForEveryPair) {
    int mismatches = 0;
    for (unsigned v = 0x100; v < 0x10000; ++v) {
        // The high half is the lead byte: v = 0x8140 gives 0x81 0x40.
        char in[2] = {static_cast<char>(v >> 8), static_cast<char>(v & 0xFF)};
        // Lead bytes as Windows knows them, so that a range cut short in ours shows.
        if (!IsDBCSLeadByteEx(932, static_cast<BYTE>(in[0]))) continue;
        wchar_t w[4];
        int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, in, 2, w, 4);
        std::string ours;
        bool ok = Cp932ToUtf8(std::string(in, 2), ours);
        // Only exactly one character counts as a decoded pair; 0 means that Windows refused the
        // bytes.
        std::string api = n == 1 ? Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(w[0]))) : "";
        if (ok != (n == 1) || (ok && ours != api)) {
            if (++mismatches < 10) ADD_FAILURE() << std::hex << v;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(WinCodec, SingleBytesAndLeadBytesMatchMultiByteToWideChar) {
    int mismatches = 0;
    for (unsigned b = 0; b < 0x100; ++b) {
        const bool lead = IsDBCSLeadByteEx(932, static_cast<BYTE>(b)) != 0;
        // The counter stands after the comparison in the && chain, so it moves only when the two
        // sides differ.
        if (IsCp932LeadByte(static_cast<unsigned char>(b)) != lead && ++mismatches < 10)
            ADD_FAILURE() << "lead byte " << std::hex << b;
        // A lead byte alone is an incomplete character; its pairs are covered by the test above.
        if (lead) continue;
        const char in = static_cast<char>(b);
        wchar_t w[4];
        int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, &in, 1, w, 4);
        std::string ours;
        bool ok = Cp932ToUtf8(std::string(1, in), ours);
        std::string api = n == 1 ? Utf16ToUtf8(std::u16string(1, static_cast<char16_t>(w[0]))) : "";
        if ((ok != (n == 1) || (ok && ours != api)) && ++mismatches < 10)
            ADD_FAILURE() << "byte " << std::hex << b;
    }
    EXPECT_EQ(mismatches, 0);
}

// The file-name upper case of Windows is RtlUpcaseUnicodeChar, character by character.
TEST(WinCodec, CaseFoldingIsRtlUpcaseUnicodeCharForTheWholeBmp) {
    using Upcase = WCHAR(WINAPI*)(WCHAR);
    // ntdll.dll is loaded in every Windows process, so its handle needs no LoadLibrary and no
    // release.
    FARPROC proc = GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlUpcaseUnicodeChar");
    ASSERT_NE(proc, nullptr);
    // The step through void (*)() keeps compilers from warning about a cast between unlike
    // function types.
    auto upcase = reinterpret_cast<Upcase>(reinterpret_cast<void (*)()>(proc));
    int mismatches = 0;
    // Surrogates and 0 are included here, since the folding works on single UTF-16 units and not
    // on characters.
    for (unsigned u = 0; u < 0x10000; ++u) {
        const char16_t ours = UpcaseChar(static_cast<char16_t>(u));
        const WCHAR api = upcase(static_cast<WCHAR>(u));
        if (ours != api && ++mismatches < 10)
            ADD_FAILURE() << "U+" << std::hex << u << ": ours U+" << unsigned(ours)
                          << ", Windows U+" << unsigned(api);
    }
    EXPECT_EQ(mismatches, 0);
}

TEST(WinCodec, CaseFoldingMatchesCompareStringOrdinal) {
    int mismatches = 0;
    for (unsigned u = 1; u < 0x10000; u += 1) {
        if (u >= 0xD800 && u < 0xE000) continue;
        wchar_t a = static_cast<wchar_t>(u), b = static_cast<wchar_t>(UpcaseChar(u));
        // A character that UpcaseChar leaves alone is compared with itself and passes, so this
        // test catches wrong folds; missing ones show up in the RtlUpcaseUnicodeChar test.
        if (CompareStringOrdinal(&a, 1, &b, 1, TRUE) != CSTR_EQUAL && ++mismatches < 10)
            ADD_FAILURE() << "U+" << std::hex << u;
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace
} // namespace orv
