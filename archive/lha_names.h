#pragma once
// Entry names: checking relative names, their stored bytes, and decoding stored bytes.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace orv::lha {

constexpr uint32_t kCodePage932 = 932;
constexpr uint32_t kCodePageUtf8 = 65001;

// Splits a relative name ("/" and "\" alike) into its folder and file names. False for an
// empty, absolute or drive-relative name, or one with "." or ".." or a ':' in a component.
bool SplitRelativeName(std::string_view name, std::vector<std::string>& components);

struct StoredName {
    std::vector<std::string> components; // encoded, the last one the file or folder name
    uint32_t code_page = kCodePage932;   // 932, or 65001 when code page 932 cannot hold it
    bool ascii = true;
};
StoredName EncodeName(const std::vector<std::string>& components);

// The key that names compare by: upper case (Windows file-name rules), "\" between folders,
// without a folder's trailing delimiter. Equal keys mean SameEntryName.
std::string EntryKey(std::string_view name);

// Text of stored name bytes. Code page 932 unless the archive says 65001; bytes that are not
// valid in the code page are kept as escapes (see Cp932ToUtf8Escaped), and `exact` is false.
std::string DecodeName(std::string_view bytes, uint32_t code_page, bool& exact);

} // namespace orv::lha
