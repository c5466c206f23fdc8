#pragma once
// Walking an archive and decoding entries, over any ArchiveInput.

#include "archive/archive_input.h"
#include "archive/byte_io.h"
#include "archive/lha_header.h"

#include <vector>

namespace orv::lha {

struct ArchiveScan {
    std::vector<HeaderInfo> headers;
    uint64_t end_offset = 0; // where the end marker is (or the end of the file)
    bool has_end_marker = false;
    bool trailing_data = false; // bytes other than zeros after the end marker
};

// Reads every header. On damage, the headers before it are in `scan`.
Status ScanArchive(ArchiveInput& input, ArchiveScan& scan);

// Decodes the data of an entry into `out` and checks its CRC.
Status DecodeEntry(ArchiveInput& input, const HeaderInfo& header, ByteSink& out);

} // namespace orv::lha
