#pragma once
// Reading and writing entry headers of levels 0 to 3 (level 3 is read only).

#include "archive/archive_input.h"
#include "archive/lha_archive.h"

#include <cstdint>
#include <string>
#include <vector>

namespace orv::lha {

// Headers longer than this are treated as damage (level 2 cannot exceed it anyway).
constexpr uint64_t kMaxHeaderSize = 65535;

struct HeaderInfo {
    Entry entry;
    uint64_t data_offset = 0;
    uint32_t code_page = 0; // extended header 0x46, 0 when absent
};

enum class HeaderResult { Entry, End };

// Reads the header at `offset`. End at the end of the file or at the end marker (a 0x00 byte
// that does not start a level-2 header of a size that is a multiple of 256). Checks the
// level-0/1 sum and the header CRC where there is one, and that the data lies in the file.
Status ReadHeader(ArchiveInput& input, uint64_t offset, HeaderInfo& header, HeaderResult& result);

// A header to write. Sizes and CRC may be filled in later: the length of the header does not
// depend on them.
struct NewHeader {
    int level = 1;
    std::string method = "-lh5-";
    uint64_t packed_size = 0;
    uint64_t original_size = 0;
    uint16_t crc = 0;
    uint32_t dos_stamp = 0;
    std::optional<int64_t> unix_time;
    uint16_t attribute = 0x20;
    bool is_directory = false;
    std::vector<std::string> components; // stored bytes of each folder and the last name
    uint32_t code_page = 932;
    bool ascii = true; // the name bytes are all ASCII (no code-page header needed)
};

// Builds the header bytes. InvalidName when the name does not fit the level, TooLarge when
// the sizes do not fit 32 bits.
Status BuildHeader(const NewHeader& header, std::string& out);

} // namespace orv::lha
