#pragma once
// UTF-8 <-> UTF-16 conversion and the code page 932 codec.
//
// Inside the programs every text is UTF-8. UTF-16 appears only at Win32 calls; code page 932
// only inside the readers and writers of the files shared with older installations.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace orv {

// Malformed input (bad UTF-8 sequences, lone surrogates) becomes U+FFFD.
std::u16string Utf8ToUtf16(std::string_view utf8);
std::string Utf16ToUtf8(std::u16string_view utf16);
bool IsValidUtf8(std::string_view text);

// True when the byte starts a two-byte character in code page 932.
bool IsCp932LeadByte(unsigned char byte);

// Encodes UTF-8 into code page 932 with the exact mapping of the Windows API (no best-fit
// substitutes). Returns nullopt when any character has no code page 932 form.
std::optional<std::string> Utf8ToCp932(std::string_view utf8);
bool CanEncodeCp932(std::string_view utf8);

// Decodes code page 932. Returns false when a byte or pair is undefined or a lead byte is cut
// off; each such byte then becomes U+FFFD in `out`.
bool Cp932ToUtf8(std::string_view cp932, std::string& out);

// Lossless decoding for files that must be rewritten without losing what they held: a byte
// that is not valid code page 932 (0x40..0xFF) becomes U+F700 + byte (a private-use range code page
// 932 never produces), and EncodeCp932Escaped turns it back into that byte.
std::string Cp932ToUtf8Escaped(std::string_view cp932);
std::optional<std::string> Utf8ToCp932Escaped(std::string_view utf8);

// The text of a file shared with older installations: UTF-8 after a byte-order mark (bytes
// there that are not UTF-8 are read as code page 932 rather than lost), code page 932
// otherwise, decoded with Cp932ToUtf8Escaped.
std::string DecodeSharedText(std::string_view bytes);
inline constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// The bytes of such a file: code page 932 when the text has that form and reads back as the
// same text (a private-use character that looks like an escaped byte does not), UTF-8 after a
// byte-order mark otherwise (also when the code page 932 bytes would begin with the mark's).
std::string EncodeSharedText(std::string_view utf8);

// A count with its thousands grouped by commas, as Explorer shows sizes: "1,234,567".
std::string GroupThousands(uint64_t n);
// Utf8ToCp932Escaped that refuses text which would not read back as itself.
std::optional<std::string> Utf8ToCp932Exactly(std::string_view utf8);

// Appends one code point to a UTF-8 string.
void AppendUtf8(std::string& out, char32_t cp);
// Reads one code point at `pos` and advances it; malformed input gives U+FFFD.
char32_t NextCodePoint(std::string_view text, size_t& pos);

} // namespace orv
