/*
 * Turns the bytes of an entry header into a HeaderInfo, and builds such bytes from a NewHeader.
 * ReadHeader looks at up to 26 bytes, tells the end marker from a header and hands over to the
 * reader for the level in byte 20. That reader checks lengths before it uses the bytes, gathers
 * optional values in a Fields and passes both to Finish, which settles the name and where the data
 * lies. BuildHeader goes the other way: fixed fields first, then the extended headers, then the
 * sizes that link them, with the header CRC last because it covers everything else.
 */
#include "archive/lha_header.h"

#include "archive/crc16.h"
#include "archive/lha_names.h"
#include "archive/local_fs.h"

#include <cstring>

namespace orv::lha {
namespace {

// Numbers are little-endian: the bytes 34 12 give 0x1234.
uint16_t Get16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
// Each byte is widened before its shift, since a byte of 0x80 or more shifted by 24 does not fit a
// signed int.
uint32_t Get32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
uint64_t Get64(const uint8_t* p) {
    return static_cast<uint64_t>(Get32(p)) | (static_cast<uint64_t>(Get32(p + 4)) << 32);
}
// Overwrites in place, so `s` must already hold `at + 2` bytes; Append16 is the one that grows the
// string.
void Put16(std::string& s, size_t at, uint32_t v) {
    s[at] = static_cast<char>(v & 0xFF);
    s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, size_t at, uint32_t v) {
    Put16(s, at, v & 0xFFFF);
    Put16(s, at + 2, v >> 16);
}
void Append16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void Append32(std::string& s, uint32_t v) {
    Append16(s, v & 0xFFFF);
    Append16(s, v >> 16);
}

Status Bad(std::string what) {
    return Status::Fail(ErrorCode::BadHeader, std::move(what));
}
Status ReadFailed(int err) {
    return Status::Fail(ErrorCode::Io, "cannot read the archive", err);
}

// Needs five readable bytes: a dash, three printable ASCII characters and a dash, as in "-lh5-".
// Whether the method is a known one is not decided here.
bool LooksLikeMethod(const uint8_t* p) {
    if (p[0] != '-' || p[4] != '-') return false;
    for (int i = 1; i < 4; ++i)
        if (p[i] < 0x20 || p[i] > 0x7E) return false;
    return true;
}

// What the extended headers and the name fields of one header say.
struct Fields {
    std::string file_name, dir_name; // raw bytes; dir_name components end with 0xFF
    bool have_file_name_ext = false;
    int crc_at = -1; // offset of the header CRC in the header bytes
    uint16_t header_crc = 0;
    // An unset optional means that no extended header gave the value, so Finish leaves the entry's
    // own value alone.
    std::optional<uint16_t> attribute;
    std::optional<uint32_t> code_page;
    std::optional<uint32_t> unix_time;
    // Both are set by the same extension, so the readers test packed64 alone before using the two.
    std::optional<uint64_t> packed64, original64;
};

// Stores one extended header in `f`. `n` is the payload length without the type byte and the
// next-size field, and `payload_at` is the payload's offset in the whole header. A payload too
// short for its type, and an unknown type, are passed over without an error. The first CRC
// extension wins; for the other types a later one replaces an earlier one.
void ApplyExtension(uint8_t type, const uint8_t* payload, size_t n, size_t payload_at, Fields& f) {
    switch (type) {
    case 0x00:
        if (n >= 2 && f.crc_at < 0) {
            // The position is kept because CheckHeaderCrc must blank these two bytes before it
            // computes the CRC.
            f.crc_at = static_cast<int>(payload_at);
            f.header_crc = Get16(payload);
        }
        break;
    case 0x01:
        f.file_name.assign(reinterpret_cast<const char*>(payload), n);
        f.have_file_name_ext = true;
        break;
    case 0x02:
        f.dir_name.assign(reinterpret_cast<const char*>(payload), n);
        break;
    case 0x40:
        if (n >= 2) f.attribute = Get16(payload);
        break;
    case 0x42:
        if (n >= 16) {
            f.packed64 = Get64(payload);
            f.original64 = Get64(payload + 8);
        }
        break;
    case 0x46:
        if (n >= 4) f.code_page = Get32(payload);
        break;
    case 0x54:
        if (n >= 4) f.unix_time = Get32(payload);
        break;
    default:
        break;
    }
}

// Walks a chain of extended headers inside `bytes` from `at`, the first of size `next`.
// `size_bytes` is 2 (levels 1, 2) or 4 (level 3).
bool WalkChain(const std::string& bytes, size_t at, uint32_t next, int size_bytes, Fields& f) {
    auto p = reinterpret_cast<const uint8_t*>(bytes.data());
    while (next != 0) {
        // A size counts the type byte, the payload and the next-size field, so 3 is the least with
        // 2-byte sizes and 5 with 4-byte ones. The lower limit also makes `at` advance on each
        // turn, so the loop ends. `at` never passes the end of `bytes`, so the subtraction cannot
        // wrap.
        if (next < static_cast<uint32_t>(1 + size_bytes) || next > bytes.size() - at) return false;
        const uint8_t* h = p + at;
        ApplyExtension(h[0], h + 1, next - 1 - static_cast<size_t>(size_bytes), at + 1, f);
        // The size of the next header is in the last bytes of this one. With 2-byte sizes and
        // `next` 5, that is one type byte, two payload bytes, then the size at h + 3.
        uint32_t following = size_bytes == 2 ? Get16(h + next - 2) : Get32(h + next - 4);
        at += next;
        next = following;
    }
    return true;
}

// Takes a copy on purpose: the CRC was computed with its own two bytes as zero, and the caller's
// bytes stay as read. A header without a CRC extension passes.
bool CheckHeaderCrc(std::string bytes, const Fields& f) {
    if (f.crc_at < 0) return true;
    bytes[static_cast<size_t>(f.crc_at)] = 0;
    bytes[static_cast<size_t>(f.crc_at) + 1] = 0;
    return Crc16(bytes) == f.header_crc;
}

// Sum of the bytes in [from, to) modulo 256, so a total of 0x1F3 gives 0xF3.
uint8_t SumOf(const std::string& bytes, size_t from, size_t to) {
    unsigned sum = 0;
    for (size_t i = from; i < to; ++i)
        sum += static_cast<uint8_t>(bytes[i]);
    return static_cast<uint8_t>(sum);
}

// Reads `n` bytes at `offset` into `out` after checking that they are in the file.
Status ReadBytes(ArchiveInput& input, uint64_t offset, uint64_t n, std::string& out,
                 const char* what) {
    // Compares by subtraction, because `offset + n` could wrap around for a large stored size. The
    // check also comes before the resize, so a damaged size cannot ask for more memory than the
    // file has bytes.
    if (offset > input.size() || n > input.size() - offset) return Bad(what);
    out.resize(static_cast<size_t>(n));
    if (int err = input.ReadAt(offset, out.data(), out.size())) return ReadFailed(err);
    return Status::Ok();
}

// Full name from the stored fields, in UTF-8 with "\" delimiters.
void MakeName(HeaderInfo& h, const std::string& dir, const std::string& file, bool level0) {
    uint32_t cp = h.code_page == kCodePageUtf8 ? kCodePageUtf8 : kCodePage932;
    std::string name;
    bool exact_all = true;
    auto add = [&](const std::string& raw) {
        if (raw.empty()) return;
        bool exact;
        std::string text = DecodeName(raw, cp, exact);
        exact_all = exact_all && exact;
        if (!name.empty() && name.back() != '\\') name += '\\';
        name += text;
    };
    if (level0) {
        add(file);
    } else {
        size_t start = 0;
        while (start < dir.size()) {
            // The raw bytes are split at 0xFF before decoding, as that byte occurs in neither
            // UTF-8 nor a code page 932 character. A folder field of "docs", FF, "sub", FF with
            // the file "a.txt" becomes "docs\sub\a.txt".
            size_t end = dir.find('\xFF', start);
            if (end == std::string::npos) end = dir.size();
            add(dir.substr(start, end - start));
            start = end + 1;
        }
        add(file);
    }
    // Delimiters are handled in the decoded text, not in the raw bytes: the second byte of a code
    // page 932 character can be 0x5C, the code of a backslash.
    for (char& c : name)
        if (c == '/') c = '\\';
    name = NormalizeEntryName(name);
    if (h.entry.is_directory && !name.empty() && name.back() != '\\') name += '\\';
    h.entry.name = std::move(name);
    h.entry.name_decoded = exact_all;
}

// The last step for all levels. The caller has already set method, header_size and packed_size;
// the order inside matters too, since MakeName uses the folder flag and the code page set just
// before it.
Status Finish(ArchiveInput& input, uint64_t offset, HeaderInfo& h, const Fields& f,
              const std::string& dir, const std::string& file, bool level0) {
    Entry& e = h.entry;
    e.header_offset = offset;
    e.is_directory = e.method == "-lhd-";
    if (f.attribute) e.attribute = *f.attribute;
    if (f.code_page) h.code_page = *f.code_page;
    if (f.unix_time) e.unix_time = *f.unix_time;
    MakeName(h, dir, file, level0);
    h.data_offset = offset + e.header_size;
    // The first test keeps the subtraction in the second from wrapping, so a huge packed_size is
    // caught as well.
    if (h.data_offset > input.size() || e.packed_size > input.size() - h.data_offset)
        return Bad("entry data runs past the end of the archive");
    return Status::Ok();
}

Status ReadLevel0(ArchiveInput& input, uint64_t offset, const uint8_t* b, HeaderInfo& h) {
    // Byte 0 counts what follows the first two bytes. The least total is 24: 22 bytes up to and
    // including the name length, an empty name and the 2-byte CRC of the data.
    size_t total = static_cast<size_t>(b[0]) + 2;
    if (total < 24) return Bad("header too short");
    std::string bytes;
    if (Status s =
            ReadBytes(input, offset, total, bytes, "header runs past the end of the archive");
        !s.ok())
        return s;
    auto p = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t n = p[21];
    if (24 + n > total) return Bad("name runs past the header");
    // The sum starts at byte 2, leaving out the length byte and the sum itself.
    if (SumOf(bytes, 2, total) != p[1])
        return Status::Fail(ErrorCode::BadHeaderChecksum, "header checksum mismatch");
    Entry& e = h.entry;
    e.header_level = 0;
    e.method.assign(bytes, 2, 5);
    e.packed_size = Get32(p + 7);
    e.original_size = Get32(p + 11);
    // Time is stored at 15 and date at 17; the stamp holds the date in its high half, as
    // BuildHeader expects when it splits it again.
    e.dos_stamp = (static_cast<uint32_t>(Get16(p + 17)) << 16) | Get16(p + 15);
    e.attribute = p[19];
    e.crc = Get16(p + 22 + n);
    e.header_size = total;
    Fields f;
    size_t ext = 24 + n;
    // The area after the data CRC is optional. It is read only when it has at least 12 bytes and
    // starts with 'U', and then gives a Unix time at its offset 2.
    if (total - ext >= 12 && p[ext] == 'U') {
        e.os_id = 'U';
        f.unix_time = Get32(p + ext + 2);
    }
    return Finish(input, offset, h, f, {}, bytes.substr(22, n), true);
}

Status ReadLevel1(ArchiveInput& input, uint64_t offset, const uint8_t* b, HeaderInfo& h) {
    // Covers the base header only. The least size is 27: the 24 bytes of level 0, the system byte
    // and the 2-byte size of the first extended header.
    size_t base = static_cast<size_t>(b[0]) + 2;
    if (base < 27) return Bad("header too short");
    std::string bytes;
    if (Status s = ReadBytes(input, offset, base, bytes, "header runs past the end of the archive");
        !s.ok())
        return s;
    auto p = reinterpret_cast<const uint8_t*>(bytes.data());
    size_t n = p[21];
    if (27 + n > base) return Bad("name runs past the header");
    if (SumOf(bytes, 2, base) != p[1])
        return Status::Fail(ErrorCode::BadHeaderChecksum, "header checksum mismatch");
    Entry& e = h.entry;
    e.header_level = 1;
    e.method.assign(bytes, 2, 5);
    // At level 1 this field counts the extended headers together with the data, so the packed size
    // is known only after the chain has been read.
    uint64_t skip = Get32(p + 7);
    e.original_size = Get32(p + 11);
    e.dos_stamp = (static_cast<uint32_t>(Get16(p + 17)) << 16) | Get16(p + 15);
    e.crc = Get16(p + 22 + n);
    e.os_id = p[24 + n];
    std::string file = bytes.substr(22, n);
    // Taken from the end of the base header, not from just after the name, so extra bytes between
    // the two do no harm.
    uint32_t next = Get16(p + base - 2);

    // The extended headers follow the base header one by one; read them as the chain says.
    Fields f;
    uint64_t at = offset + base;
    while (next != 0) {
        if (next < 3) return Bad("extended header too short");
        // Limits the whole chain, whose length is stored nowhere, and not just one link of it.
        if (bytes.size() + next > kMaxHeaderSize) return Bad("header too long");
        std::string ext;
        if (Status s = ReadBytes(input, at, next, ext, "extended header runs past the end");
            !s.ok())
            return s;
        // Must be computed before `ext` is appended: the old size is the offset of the type byte,
        // and the payload follows it.
        size_t payload_at = bytes.size() + 1;
        bytes += ext;
        auto q = reinterpret_cast<const uint8_t*>(ext.data());
        ApplyExtension(q[0], q + 1, next - 3, payload_at, f);
        at += next;
        next = Get16(q + ext.size() - 2);
    }
    uint64_t ext_total = bytes.size() - base;
    // The 64-bit sizes are used as they are. Otherwise the extended headers are taken off the skip
    // size: 1000 with 40 bytes of them leaves 960 bytes of data.
    if (f.packed64) {
        e.packed_size = *f.packed64;
        e.original_size = *f.original64;
    } else {
        if (ext_total > skip) return Bad("extended headers longer than the entry");
        e.packed_size = skip - ext_total;
    }
    e.header_size = bytes.size();
    if (!CheckHeaderCrc(bytes, f))
        return Status::Fail(ErrorCode::BadHeaderCrc, "header CRC mismatch");
    if (f.have_file_name_ext) file = f.file_name;
    return Finish(input, offset, h, f, f.dir_name, file, false);
}

// Reads the fixed part first, only to learn the total size, and then the whole header at once. The
// levels differ in where the total and the first extension size are stored and how wide they are.
Status ReadLevel2Or3(ArchiveInput& input, uint64_t offset, const uint8_t* b, int level,
                     HeaderInfo& h) {
    const size_t base = level == 2 ? 26 : 32;
    std::string bytes;
    if (Status s = ReadBytes(input, offset, base, bytes, "header runs past the end of the archive");
        !s.ok())
        return s;
    auto p = reinterpret_cast<const uint8_t*>(bytes.data());
    uint64_t total;
    uint32_t next;
    if (level == 2) {
        total = Get16(p);
        next = Get16(p + 24);
    } else {
        if (Get16(p) != 4) return Bad("unknown level-3 word size");
        total = Get32(p + 24);
        next = Get32(p + 28);
    }
    if (total < base) return Bad("header too short");
    if (total > kMaxHeaderSize) return Bad("header too long");
    if (Status s =
            ReadBytes(input, offset, total, bytes, "header runs past the end of the archive");
        !s.ok())
        return s;
    // The second ReadBytes resized `bytes` and may have moved its buffer, so the old pointer must
    // not be used any more.
    p = reinterpret_cast<const uint8_t*>(bytes.data());
    Fields f;
    if (!WalkChain(bytes, base, next, level == 2 ? 2 : 4, f))
        return Bad("extended headers run past the header");
    Entry& e = h.entry;
    e.header_level = level;
    e.method.assign(bytes, 2, 5);
    e.packed_size = Get32(p + 7);
    e.original_size = Get32(p + 11);
    if (f.packed64) {
        e.packed_size = *f.packed64;
        e.original_size = *f.original64;
    }
    uint32_t unix_time = Get32(p + 15);
    // Set in every case, so that the time can be dereferenced after Finish even when there is no
    // 0x54 header.
    e.unix_time = unix_time;
    e.crc = Get16(p + 21);
    e.os_id = p[23];
    e.header_size = total;
    if (!CheckHeaderCrc(bytes, f))
        return Status::Fail(ErrorCode::BadHeaderCrc, "header CRC mismatch");
    // An extended Unix time (0x54) overrides the base header's, as every reader that
    // restores times has it; Finish takes it from `f`.
    Status s = Finish(input, offset, h, f, f.dir_name, f.file_name, false);
    // These levels store no DOS stamp, so it is derived here, after Finish has chosen the final
    // Unix time.
    e.dos_stamp = localfs::UnixTimeToDosStamp(*e.unix_time);
    return s;
}

} // namespace

// `result` becomes Entry only on success. Running out of file exactly at `offset` is a normal end,
// not an error.
Status ReadHeader(ArchiveInput& input, uint64_t offset, HeaderInfo& header, HeaderResult& result) {
    header = HeaderInfo{};
    result = HeaderResult::End;
    const uint64_t size = input.size();
    if (offset >= size) return Status::Ok();
    uint8_t b[26] = {};
    size_t avail = size - offset < sizeof b ? static_cast<size_t>(size - offset) : sizeof b;
    if (int err = input.ReadAt(offset, b, avail)) return ReadFailed(err);
    if (b[0] == 0) {
        // The end marker, unless a level-2 header whose size is a multiple of 256 starts here.
        if (avail < 26 || b[20] != 2 || !LooksLikeMethod(b + 2) || b[1] == 0) return Status::Ok();
        Status s = ReadLevel2Or3(input, offset, b, 2, header);
        // If the bytes do not parse as a level-2 header, the zero counts as the end marker: the
        // partly filled header is reset and End is returned without an error.
        if (!s.ok() || header.entry.header_size % 256 != 0) {
            header = HeaderInfo{};
            return Status::Ok();
        }
        result = HeaderResult::Entry;
        return s;
    }
    // 22 bytes are enough for the method and the level byte used below; each level's reader checks
    // its own minimum.
    if (avail < 22) return Bad("header runs past the end of the archive");
    if (!LooksLikeMethod(b + 2)) return Bad("not an LHA header");
    Status s;
    switch (b[20]) {
    case 0:
        s = ReadLevel0(input, offset, b, header);
        break;
    case 1:
        s = ReadLevel1(input, offset, b, header);
        break;
    case 2:
        s = ReadLevel2Or3(input, offset, b, 2, header);
        break;
    case 3:
        s = ReadLevel2Or3(input, offset, b, 3, header);
        break;
    default:
        return Bad("unknown header level");
    }
    if (s.ok()) result = HeaderResult::Entry;
    return s;
}

namespace {

void AppendExtension(std::string& exts, uint8_t type, std::string_view payload) {
    exts += static_cast<char>(type);
    exts.append(payload);
    Append16(exts, 0); // size of the next one, set when it is known
}

// Links a chain: each size field (the one before the first header, then the last two bytes
// of each header) holds the size of the header after it.
void LinkChain(std::string& out, size_t first_size_at, const std::vector<size_t>& sizes) {
    size_t at = first_size_at;
    size_t pos = first_size_at + 2;
    for (size_t s : sizes) {
        Put16(out, at, static_cast<uint32_t>(s));
        pos += s;
        at = pos - 2;
    }
    Put16(out, at, 0);
}

std::string Le32(uint32_t v) {
    std::string s;
    Append32(s, v);
    return s;
}

} // namespace

// On failure `out` may be left partly built, so it is of use only when the status is Ok.
Status BuildHeader(const NewHeader& h, std::string& out) {
    out.clear();
    if (h.packed_size > 0xFFFFFFFFu || h.original_size > 0xFFFFFFFFu)
        return Status::Fail(ErrorCode::TooLarge, "file too large for the archive");
    if (h.method.size() != 5) return Status::Fail(ErrorCode::UnsupportedMethod, "bad method id");
    const uint16_t time = static_cast<uint16_t>(h.dos_stamp & 0xFFFF);
    const uint16_t date = static_cast<uint16_t>(h.dos_stamp >> 16);
    // The last component is the file name, except for a folder, whose components all go to the
    // folder part. A file therefore needs at least one component.
    std::vector<std::string> dirs(h.components.begin(),
                                  h.components.end() - (h.is_directory ? 0 : 1));
    std::string file = h.is_directory ? std::string() : h.components.back();

    if (h.level == 0) {
        if (!h.ascii && h.code_page != kCodePage932)
            return Status::Fail(ErrorCode::InvalidName,
                                "level-0 headers hold code page 932 names only");
        std::string path;
        for (const auto& c : h.components) {
            if (!path.empty()) path += '\\';
            path += c;
        }
        if (h.is_directory) path += '\\';
        // The fixed fields take 24 bytes, so 221 gives a length byte of at most 243, which still
        // fits.
        if (path.size() > 221) return Status::Fail(ErrorCode::InvalidName, "name too long");
        out.assign(2, '\0');
        out += h.method;
        Append32(out, static_cast<uint32_t>(h.packed_size));
        Append32(out, static_cast<uint32_t>(h.original_size));
        Append16(out, time);
        Append16(out, date);
        out += static_cast<char>(h.attribute & 0xFF);
        out += '\0';
        out += static_cast<char>(path.size());
        out += path;
        Append16(out, h.crc);
        out[0] = static_cast<char>(out.size() - 2);
        out[1] = static_cast<char>(SumOf(out, 2, out.size()));
        return Status::Ok();
    }

    // Extended headers: the header CRC first, then name, folder, attributes, code page, time.
    std::string dir_bytes;
    for (const auto& d : dirs) {
        dir_bytes += d;
        dir_bytes += '\xFF';
    }
    // A base header is 27 bytes plus the name and its length byte leaves out two: 25 + 230 = 255,
    // the most a byte holds. A longer name goes into extension 0x01.
    const bool name_in_base = h.level == 1 && file.size() <= 230;
    std::string exts;
    std::vector<size_t> sizes;
    auto add = [&](uint8_t type, std::string_view payload) {
        AppendExtension(exts, type, payload);
        sizes.push_back(payload.size() + 3);
    };
    add(0x00, std::string(2, '\0'));
    if (h.level == 2 || !name_in_base) add(0x01, file);
    if (!dir_bytes.empty()) add(0x02, dir_bytes);
    if ((h.attribute & 0x07) != 0) {
        std::string a;
        Append16(a, h.attribute);
        add(0x40, a);
    }
    if (!h.ascii) add(0x46, Le32(h.code_page));
    // Level 2 has a Unix time in its fixed part, so only level 1 needs the extension; a time
    // outside 32 bits is left out.
    if (h.level == 1 && h.unix_time && *h.unix_time >= 0 && *h.unix_time <= 0xFFFFFFFFLL)
        add(0x54, Le32(static_cast<uint32_t>(*h.unix_time)));
    for (size_t s : sizes)
        if (s > 0xFFFF) return Status::Fail(ErrorCode::InvalidName, "name too long");

    size_t crc_at; // offset of the header CRC in `out`
    if (h.level == 1) {
        const std::string base_name = name_in_base ? file : std::string();
        out.assign(2, '\0');
        out += h.method;
        Append32(out, 0); // skip size, below
        Append32(out, static_cast<uint32_t>(h.original_size));
        Append16(out, time);
        Append16(out, date);
        out += '\x20'; // fixed at level 1; real attributes go in extended header 0x40
        out += '\x01';
        out += static_cast<char>(base_name.size());
        out += base_name;
        Append16(out, h.crc);
        out += 'W';
        const size_t first_size_at = out.size();
        Append16(out, 0);
        const size_t base_size = out.size();
        out += exts;
        LinkChain(out, first_size_at, sizes);
        const uint64_t ext_total = exts.size();
        if (h.packed_size + ext_total > 0xFFFFFFFFu)
            return Status::Fail(ErrorCode::TooLarge, "file too large for the archive");
        // The counterpart of `skip` in ReadLevel1. It lies in the base header, so it must be set
        // before the sum below is taken.
        Put32(out, 7, static_cast<uint32_t>(h.packed_size + ext_total));
        out[0] = static_cast<char>(base_size - 2);
        out[1] = static_cast<char>(SumOf(out, 2, base_size));
        crc_at = base_size + 1; // payload of the first extension (0x00)
    } else {
        out.assign(26, '\0');
        std::memcpy(out.data() + 2, h.method.data(), 5);
        Put32(out, 7, static_cast<uint32_t>(h.packed_size));
        Put32(out, 11, static_cast<uint32_t>(h.original_size));
        int64_t t = h.unix_time.value_or(0);
        Put32(out, 15, static_cast<uint32_t>(t < 0 ? 0 : t > 0xFFFFFFFFLL ? 0xFFFFFFFFLL : t));
        out[19] = '\x20';
        out[20] = '\x02';
        Put16(out, 21, h.crc);
        out[23] = 'W';
        // Readers find the end marker where a header's first byte would be; a total size that
        // is a multiple of 256 has a zero there. Lengthen the CRC header by one byte.
        if ((out.size() + exts.size()) % 256 == 0) {
            // Index 3 is just after the type byte and the two CRC bytes, so the CRC stays in place
            // and its size field remains last. A total of 256 becomes 257, and sizes[0] grows from
            // 5 to 6 to match.
            exts.insert(exts.begin() + 3, '\0');
            ++sizes[0];
        }
        out += exts;
        if (out.size() > 0xFFFF) return Status::Fail(ErrorCode::InvalidName, "name too long");
        LinkChain(out, 24, sizes);
        Put16(out, 0, static_cast<uint32_t>(out.size()));
        crc_at = 27;
    }
    // The CRC bytes are still zero while Crc16 runs, which is the state CheckHeaderCrc restores.
    // The level-1 sum covers the base header only, so this write does not upset it.
    Put16(out, crc_at, Crc16(out));
    return Status::Ok();
}

} // namespace orv::lha
