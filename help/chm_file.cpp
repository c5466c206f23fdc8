/*
 * Walks a compiled help file from its ITSF header to the ITSP directory, collects the entries of
 * the listing chunks, and uses them to find "/#SYSTEM" and the title inside it. CheckHelpFile then
 * sorts the file by that title. All reads of numbers and blocks go through Reader, whose failure
 * state sticks, so callers can read several fields and test Ok() once before relying on them.
 */
#include "help/chm_file.h"

#include "common/text.h"

#include <cstring>

namespace orv::help {

namespace {

// A bounded cursor over the whole file's bytes. Positions are absolute, and the end is cut to the
// size of the data. After a failed read Left() is 0, so loops that run on it stop.
class Reader {
  public:
    Reader(std::string_view b, uint64_t pos = 0, uint64_t end = UINT64_MAX)
        : b_(b), pos_(pos), end_(end < b.size() ? end : b.size()) {}
    bool Ok() const { return ok_; }
    uint64_t Pos() const { return pos_; }
    // A start beyond the end gives 0 here instead of wrapping to a huge count.
    uint64_t Left() const { return pos_ <= end_ ? end_ - pos_ : 0; }
    uint64_t U(int n) {
        if (Left() < static_cast<uint64_t>(n)) return Fail();
        uint64_t v = 0;
        // Little-endian: the bytes 34 12 give 0x1234.
        for (int i = 0; i < n; ++i)
            v |= static_cast<uint64_t>(static_cast<unsigned char>(b_[pos_ + i])) << (8 * i);
        pos_ += n;
        return v;
    }
    // The directory's variable-length numbers: 7 bits a byte, most significant first.
    uint64_t EncInt() {
        uint64_t v = 0;
        // The high bit marks that another byte follows: 81 05 gives (1 << 7) | 5 = 133. Ten bytes
        // without a last one count as a failure, which bounds the loop.
        for (int i = 0; i < 10; ++i) {
            if (Left() < 1) return Fail();
            const unsigned char c = static_cast<unsigned char>(b_[pos_++]);
            v = (v << 7) | (c & 0x7F);
            if (!(c & 0x80)) return v;
        }
        return Fail();
    }
    std::string_view Bytes(uint64_t n) {
        if (Left() < n) {
            Fail();
            return {};
        }
        std::string_view s = b_.substr(pos_, n);
        pos_ += n;
        return s;
    }

  private:
    uint64_t Fail() {
        ok_ = false;
        pos_ = end_;
        return 0;
    }
    std::string_view b_;
    uint64_t pos_, end_;
    bool ok_ = true;
};

} // namespace

const ChmEntry* ChmDirectory::Find(std::string_view name) const {
    // Compares names exactly, case included; the first of duplicates wins. The pointer leads into
    // entries, so it holds only while that vector is unchanged.
    for (const ChmEntry& e : entries)
        if (e.name == name) return &e;
    return nullptr;
}

std::optional<ChmDirectory> ReadChmDirectory(std::string_view bytes) {
    if (bytes.size() < 0x58 || bytes.substr(0, 4) != "ITSF") return std::nullopt;
    Reader h(bytes, 4);
    const uint64_t version = h.U(4);
    h.Bytes(0x48 - 8); // header length, flags, time, language, the two GUIDs, section 0's place
    const uint64_t dirOffset = h.U(8);
    const uint64_t dirLength = h.U(8);
    ChmDirectory d;
    // Before version 3 the header has no content offset, and section 0 follows the directory
    // directly.
    d.contentOffset = version >= 3 ? h.U(8) : dirOffset + dirLength;
    if (!h.Ok() || dirOffset >= bytes.size() || dirLength > bytes.size() - dirOffset)
        return std::nullopt;

    Reader itsp(bytes, dirOffset, dirOffset + dirLength);
    if (itsp.Bytes(4) != "ITSP") return std::nullopt;
    itsp.U(4);
    const uint64_t headerLength = itsp.U(4);
    itsp.U(4);
    const uint64_t chunkSize = itsp.U(4);
    itsp.Bytes(0x2C - 0x14);
    const uint64_t chunks = itsp.U(4);
    // The minimum chunk size also keeps the division from dividing by zero, and headerLength is
    // checked before it is subtracted. Dividing instead of multiplying avoids overflow with a
    // large chunk count.
    if (!itsp.Ok() || chunkSize < 0x14 || chunkSize > (1u << 20) || headerLength > dirLength ||
        chunks > (dirLength - headerLength) / chunkSize)
        return std::nullopt;
    for (uint64_t c = 0; c < chunks; ++c) {
        const uint64_t start = dirOffset + headerLength + c * chunkSize;
        Reader chunk(bytes, start, start + chunkSize);
        if (chunk.Bytes(4) != "PMGL") continue; // index chunks name no files
        const uint64_t freeSpace = chunk.U(4);
        chunk.Bytes(12);
        // The 0x14 bytes are the chunk header just read (4 + 4 + 12); more free space than the
        // rest would put the end before the first entry.
        if (!chunk.Ok() || freeSpace > chunkSize - 0x14) return std::nullopt;
        // Entries stop where the free space begins: a 0x1000-byte chunk with 0x100 free holds them
        // from 0x14 up to 0xF00.
        Reader entries(bytes, chunk.Pos(), start + chunkSize - freeSpace);
        while (entries.Left() > 0) {
            ChmEntry e;
            const uint64_t n = entries.EncInt();
            e.name = std::string(entries.Bytes(n));
            e.section = entries.EncInt();
            e.offset = entries.EncInt();
            e.length = entries.EncInt();
            if (!entries.Ok()) return std::nullopt;
            d.entries.push_back(std::move(e));
        }
    }
    return d;
}

std::optional<std::string> ReadChmTitle(std::string_view bytes) {
    std::optional<ChmDirectory> d = ReadChmDirectory(bytes);
    if (!d) return std::nullopt;
    const ChmEntry* sys = d->Find("/#SYSTEM");
    // Each subtraction relies on the test before it, so none can wrap.
    if (!sys || sys->section != 0 || d->contentOffset > bytes.size() ||
        sys->offset > bytes.size() - d->contentOffset ||
        sys->length > bytes.size() - d->contentOffset - sys->offset)
        return std::nullopt;
    const uint64_t start = d->contentOffset + sys->offset;
    Reader r(bytes, start, start + sys->length);
    r.U(4); // the file's version
    while (r.Ok() && r.Left() >= 4) {
        const uint64_t code = r.U(2);
        const uint64_t length = r.U(2);
        std::string_view data = r.Bytes(length);
        if (!r.Ok()) break;
        if (code != 3) continue;
        // Cuts at the terminating NUL; without one, find gives npos and the whole record is kept.
        data = data.substr(0, data.find('\0'));
        std::string title;
        Cp932ToUtf8(data, title);
        return title;
    }
    return std::nullopt;
}

HelpFileState CheckHelpFile(const std::optional<std::string>& bytes, std::string_view expected,
                            std::string_view titlePrefix, std::string* found) {
    if (!bytes) return HelpFileState::Missing;
    std::optional<std::string> title = ReadChmTitle(*bytes);
    if (found) *found = title.value_or("");
    if (!title) return HelpFileState::Foreign;
    // Equality comes first, because the expected title may itself begin with the prefix and would
    // then pass as another version.
    if (*title == expected) return HelpFileState::Ours;
    return title->compare(0, titlePrefix.size(), titlePrefix) == 0 ? HelpFileState::OtherVersion
                                                                   : HelpFileState::Foreign;
}

} // namespace orv::help
