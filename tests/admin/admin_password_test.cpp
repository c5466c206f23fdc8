// The administrator password's hash: the digest, MAC and key derivation against their
// published vectors, and what the stored text does and does not give away.
#include "resident/admin/admin_mode.h"
#include "resident/admin/admin_password.h"
#include "resident/admin/sha256.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>

namespace orv {
namespace {

// Writes each byte as two lower-case digits, high half first, so 0x0b becomes "0b" and an empty
// range gives "". The tests compare digests, MACs and derived keys in this form, and since the
// stored password writes its salt and key the same way, its fields can be compared with this
// output directly.
std::string Hex(const uint8_t* p, size_t n) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += kDigits[p[i] >> 4];
        out += kDigits[p[i] & 15];
    }
    return out;
}
// Takes a container with data() and size(). Its elements must be one byte wide, because size() is
// passed on as a byte count; wider elements would be cut short.
template <class C> std::string Hex(const C& c) {
    return Hex(reinterpret_cast<const uint8_t*>(c.data()), c.size());
}

// Packs three bytes into 24 bits and emits them as four six-bit digits, with '=' for digits that
// have no input byte. "Q" is 0x51, so v is 0x510000, the first two digits are 20 and 16, and the
// result is "UQ==".
std::string Base64(std::string_view in) {
    static constexpr char kAlphabet[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    for (size_t i = 0; i < in.size(); i += 3) {
        // The cast comes before the shift because char may be signed: a byte above 0x7F would
        // otherwise widen to a negative number and set bits outside its own place.
        uint32_t v = static_cast<uint8_t>(in[i]) << 16;
        if (i + 1 < in.size()) v |= static_cast<uint8_t>(in[i + 1]) << 8;
        if (i + 2 < in.size()) v |= static_cast<uint8_t>(in[i + 2]);
        out += kAlphabet[(v >> 18) & 63];
        out += kAlphabet[(v >> 12) & 63];
        out += i + 1 < in.size() ? kAlphabet[(v >> 6) & 63] : '=';
        out += i + 2 < in.size() ? kAlphabet[v & 63] : '=';
    }
    return out;
}

// Parentheses give sixteen copies of the byte; braces would make a string of two characters. Both
// salts are 16 bytes, hence the 32 salt digits expected below.
const std::string kSaltA(16, '\x11');
const std::string kSaltB = "0123456789abcdef";

TEST(Sha256, PublishedVectorsAndEverySplitOfTheInput) {
    EXPECT_EQ(Hex(Sha256::Of("")),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Hex(Sha256::Of("abc")),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    EXPECT_EQ(Hex(Sha256::Of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq")),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    // A million bytes in pieces of 1000. As 1000 is 15 blocks of 64 and 40 bytes over, the pieces
    // start at varying places within a block, which exercises the carried remainder.
    Sha256 million;
    const std::string thousand(1000, 'a');
    for (int i = 0; i < 1000; ++i)
        million.Update(thousand);
    EXPECT_EQ(Hex(million.Final()),
              "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");

    // Lengths around the block and the padding boundaries, fed in two pieces at every split.
    for (size_t n : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 130u}) {
        // Padding needs at least nine bytes, a marker and an eight-byte length: 55 bytes still fit
        // one block, 56 need a second, and 119 and 120 repeat that step one block later. The
        // cycling letters make neighbouring bytes differ, so a shifted or swapped byte changes the
        // digest.
        std::string msg;
        for (size_t i = 0; i < n; ++i)
            msg += static_cast<char>('A' + i % 26);
        const std::string whole = Hex(Sha256::Of(msg));
        // Both ends are included, so an empty first or last piece must leave the state unchanged.
        // A substr at exactly the length is valid and yields an empty view.
        for (size_t cut = 0; cut <= n; ++cut) {
            Sha256 h;
            h.Update(std::string_view(msg).substr(0, cut));
            h.Update(std::string_view(msg).substr(cut));
            ASSERT_EQ(Hex(h.Final()), whole) << n << " cut at " << cut;
        }
    }
}

TEST(HmacSha256, Rfc4231Vectors) {
    EXPECT_EQ(Hex(HmacSha256(std::string(20, '\x0b'), "Hi There")),
              "b0344c61d8db38535ca8afceaf0bf12b881dc200c9833da726e9376c2e32cff7");
    EXPECT_EQ(Hex(HmacSha256("Jefe", "what do ya want for nothing?")),
              "5bdcc146bf60754e6a042426089575c75a003f089d2739839dec58b964ec3843");
    // A key longer than a block is hashed first.
    EXPECT_EQ(Hex(HmacSha256(std::string(131, '\xaa'),
                             "Test Using Larger Than Block-Size Key - Hash Key First")),
              "60e431591ee0b67f0d8a26aacbf5b77f8e0bc6213728c5140546040f0ee37f54");
}

TEST(Pbkdf2HmacSha256, Rfc7914AndCommonVectors) {
    // RFC 7914, section 11: two blocks of output, one and 80,000 rounds.
    EXPECT_EQ(Hex(Pbkdf2HmacSha256("passwd", "salt", 1, 64)),
              "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc"
              "49ca9cccf179b645991664b39d77ef317c71b845b1e30bd509112041d3a19783");
    EXPECT_EQ(Hex(Pbkdf2HmacSha256("Password", "NaCl", 80000, 64)),
              "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56"
              "a1d425a1225833549adb841b51c9b3176a272bdebba1d078478f62b397f33c8d");
    EXPECT_EQ(Hex(Pbkdf2HmacSha256("password", "salt", 4096, 32)),
              "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    // A part of a block is the start of the whole.
    EXPECT_EQ(Hex(Pbkdf2HmacSha256("passwd", "salt", 1, 40)),
              Hex(Pbkdf2HmacSha256("passwd", "salt", 1, 64)).substr(0, 80));
    // Zero rounds must be refused with an exception instead of returning bytes that no round has
    // produced.
    EXPECT_THROW(Pbkdf2HmacSha256("p", "s", 0, 32), std::invalid_argument);
}

TEST(AdminPasswordHash, NamesItsMethodRoundsAndSaltAndVerifiesOnlyTheRightPassword) {
    // No round count is passed, so this pins the default: the pattern below demands 100000, and
    // the key is then derived again with kPasswordHashRounds, so the two must agree.
    const std::string stored = HashAdminPassword("s3cret", kSaltB);
    EXPECT_TRUE(
        std::regex_match(stored, std::regex("pbkdf2-sha256:100000:[0-9a-f]{32}:[0-9a-f]{64}")))
        << stored;
    // The key follows the last colon. Here it starts at 54, after 14 characters of method, 7 of
    // rounds, 32 of salt and a colon; going back 33 reaches the salt at 21.
    const size_t keyAt = stored.rfind(':') + 1;
    EXPECT_EQ(stored.substr(keyAt - 33, 32), Hex(kSaltB));
    EXPECT_EQ(stored.substr(keyAt),
              Hex(Pbkdf2HmacSha256("s3cret", kSaltB, kPasswordHashRounds, 32)));
    EXPECT_TRUE(IsPasswordHash(stored));

    // The hash does not depend on the volume, as the old scramble did.
    EXPECT_EQ(CheckAdminPassword(stored, "s3cret", 0x1234ABCD), PasswordCheck::Right);

    // Fewer rounds keep the five wrong guesses below cheap, and turn the right password's answer
    // into RightButOld.
    const std::string quick = HashAdminPassword("s3cret", kSaltB, 1000);
    EXPECT_EQ(CheckAdminPassword(quick, "s3cret", 0), PasswordCheck::RightButOld);
    // Nothing typed, one character short, a trailing blank, another case and one character too
    // many: the comparison must neither trim, fold case nor accept a prefix.
    for (const char* wrong : {"", "s3cre", "s3cret ", "S3cret", "s3crett"})
        EXPECT_EQ(CheckAdminPassword(quick, wrong, 0), PasswordCheck::Wrong) << wrong;
}

TEST(AdminPasswordHash, TwoInstallationsWithOnePasswordStoreDifferentValues) {
    const std::string a = HashAdminPassword("same password", kSaltA, 1000);
    const std::string b = HashAdminPassword("same password", kSaltB, 1000);
    EXPECT_NE(a, b);
    EXPECT_NE(a.substr(a.rfind(':')),
              b.substr(b.rfind(':'))); // the keys differ, not only the salts
    // At 1000 rounds the right password yields RightButOld, not Right, so the test only rules out
    // Wrong.
    EXPECT_NE(CheckAdminPassword(a, "same password", 0), PasswordCheck::Wrong);
    EXPECT_NE(CheckAdminPassword(b, "same password", 0), PasswordCheck::Wrong);
}

TEST(AdminPasswordHash, TheStoredValueGivesNothingOfThePasswordAway) {
    // Collects the sizes of the stored texts. Salt size and rounds are the same for each password,
    // so a single size must remain: 14 + 5 + 32 + 1 + 64 = 116 characters.
    std::set<size_t> lengths;
    // Passwords that the fixed parts of the text (method name, hex digits) cannot contain.
    for (const std::string password : {"Q", "admin", "Orvane2026", "pass word with blanks"}) {
        const std::string stored = HashAdminPassword(password, kSaltA, 1000);
        lengths.insert(stored.size());
        EXPECT_EQ(stored.find(password), std::string::npos);
        EXPECT_EQ(stored.find(Hex(password)), std::string::npos);
        EXPECT_EQ(stored.find(Base64(password)), std::string::npos);
        // Nor is it the old scramble of it under any key.
        for (int32_t key : {0, 1, -1, 0x1234ABCD, static_cast<int32_t>(0x5EB0A11E)}) {
            EXPECT_NE(stored, LegacyScramble(password, key));
            // Unscrambling may refuse the text and return nothing, which passes as well; only a
            // result containing the password fails.
            auto plain = LegacyUnscramble(stored, key);
            EXPECT_TRUE(!plain || plain->find(password) == std::string::npos);
        }
    }
    EXPECT_EQ(lengths.size(), 1u) << "the length of the password shows";
}

TEST(AdminPasswordHash, AHashOfFewerRoundsVerifiesAndAsksToBeReplaced) {
    const std::string old = HashAdminPassword("pw", kSaltA, 1000);
    EXPECT_EQ(CheckAdminPassword(old, "pw", 0), PasswordCheck::RightButOld);
    // A low round count must not soften the check: a wrong password is Wrong, not merely old.
    EXPECT_EQ(CheckAdminPassword(old, "px", 0), PasswordCheck::Wrong);
}

TEST(AdminPasswordHash, ADamagedValueNeverVerifies) {
    const std::string good = HashAdminPassword("pw", kSaltA, 10);
    // Cuts a working value into salt and key, so that most entries below spoil a single field and
    // a refusal can be traced to it.
    const size_t keyAt = good.rfind(':') + 1;
    const std::string salt = good.substr(keyAt - 33, 32), key = good.substr(keyAt);
    // Without this the refusals below would prove nothing, since a value that never verified would
    // also answer Wrong.
    ASSERT_EQ(CheckAdminPassword(good, "pw", 0), PasswordCheck::RightButOld);
    const std::string damaged[] = {
        "pbkdf2-sha256:",
        "pbkdf2-sha256:10:" + salt,
        "pbkdf2-sha256:10:" + salt + ":" + key.substr(2), // short key
        "pbkdf2-sha256:10:" + salt + ":" + key + "00",    // long key
        "pbkdf2-sha256:10:" + salt + ":" + key.substr(0, 63) + "g",
        "pbkdf2-sha256:0:" + salt + ":" + key, // no rounds
        "pbkdf2-sha256:-10:" + salt + ":" + key,
        "pbkdf2-sha256:10x:" + salt + ":" + key,
        "pbkdf2-sha256:99999999:" + salt + ":" + key,     // would freeze the program
        "pbkdf2-sha256:10::" + key,                       // no salt
        "pbkdf2-sha256:10:" + salt.substr(1) + ":" + key, // odd digits
        // No salt, with the key that an empty salt gives: the same password would store the
        // same value on every machine.
        "pbkdf2-sha256:10::" + Hex(Pbkdf2HmacSha256("pw", "", 10, 32)),
    };
    for (const std::string& d : damaged) {
        // A text that fails to parse must not pass by another route either, such as being taken
        // for an old scramble under key 0.
        EXPECT_EQ(CheckAdminPassword(d, "pw", 0), PasswordCheck::Wrong) << d;
        EXPECT_FALSE(ParsePasswordHash(d)) << d;
    }
}

TEST(LegacyScramble, KeepsLengthAndPrintableRangeAndIsUndoneByTheSameKey) {
    std::string printable;
    // Runs from the blank to '~', 95 characters. Stopping before 0x7F also keeps c from
    // overflowing where char is signed.
    for (char c = 0x20; c < 0x7F; ++c)
        printable += c;
    // Negative keys and both ends of the range are included because remainders of negative numbers
    // and the negation of INT32_MIN are easy to get wrong.
    for (int32_t key : {0, 46, 47, 12345, -1, -12345, 0x1234ABCD, INT32_MIN, INT32_MAX}) {
        // The two slices are the first and last 40 of the 95 characters, so both edges of the
        // range are covered, where a shifted character has to wrap.
        for (const std::string& pw : {printable.substr(0, 40), printable.substr(55, 40),
                                      std::string("~~~~"), std::string(" ")}) {
            const std::string s = LegacyScramble(pw, key);
            ASSERT_EQ(s.size(), pw.size());
            for (char c : s)
                ASSERT_TRUE(c >= 0x20 && c < 0x7F) << key;
            // The result is optional, and an empty one equals no string, so a refusal fails here
            // too.
            ASSERT_EQ(LegacyUnscramble(s, key), pw) << key;
        }
    }
    // The earlier versions' values: this one must keep verifying.
    EXPECT_EQ(LegacyScramble("Admin", 0x1234ABCD), "s/J*E");
}

TEST(LegacyScramble, AnOldValueVerifiesOnlyOnItsVolumeAndAsksToBeReplaced) {
    const int32_t volume = 0x1234ABCD, other = static_cast<int32_t>(0x5EB0A11E);
    const std::string old = LegacyScramble("open sesame", volume);
    EXPECT_FALSE(IsPasswordHash(old));
    EXPECT_EQ(CheckAdminPassword(old, "open sesame", volume), PasswordCheck::RightButOld);
    EXPECT_EQ(CheckAdminPassword(old, "open sesamE", volume), PasswordCheck::Wrong);
    // The right password under another volume's key must fail: the old value is bound to the
    // volume it was made on.
    EXPECT_EQ(CheckAdminPassword(old, "open sesame", other), PasswordCheck::Wrong);
    EXPECT_EQ(CheckAdminPassword(old, "", volume), PasswordCheck::Wrong);
    // A password beyond what the scramble took is not its truncation.
    const std::string longest = LegacyScramble(std::string(40, 'x'), volume);
    EXPECT_EQ(CheckAdminPassword(longest, std::string(41, 'x'), volume), PasswordCheck::Wrong);
}

TEST(AdminHotkey, ShortcutCodesAndHotkeyControlValuesMapBothWays) {
    // Both codes keep the key in the low byte and differ in the modifier bits. A shortcut has
    // Shift, Ctrl and Alt at 0x2000, 0x4000 and 0x8000, the control at 0x0100, 0x0200 and 0x0400,
    // so the high byte moves by five bits: 0x60 >> 5 is 3, which turns 0x6041 into 0x0341.
    struct Case {
        uint16_t shortcut, control;
    } cases[] = {
        {0xE044, 0x0744}, // Ctrl+Shift+Alt+D, the default
        {0x6041, 0x0341}, // Ctrl+Shift+A
        {0x8070, 0x0470}, // Alt+F1
        {0x0041, 0x0041}, // no modifier
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HotkeyControlValue(c.shortcut), c.control) << std::hex << c.shortcut;
        EXPECT_EQ(ShortcutFromHotkeyControl(c.control), c.shortcut) << std::hex << c.control;
    }
    // The control's extended-key flag is no modifier of a shortcut.
    EXPECT_EQ(ShortcutFromHotkeyControl(0x0A2D), 0x402D);
}

} // namespace
} // namespace orv
