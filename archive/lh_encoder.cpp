#include "archive/lh_encoder.h"

#include "archive/huffman.h"
#include "archive/match_finder.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace orv::lha {
namespace {

// A literal (< 256), or kMatchFlag | (length - 3) << 16 | (distance - 1).
using Token = uint32_t;
constexpr Token kMatchFlag = 0x80000000u;

inline Token MatchToken(int length, uint32_t distance_minus1) {
    return kMatchFlag | (static_cast<uint32_t>(length - kMinMatch) << 16) | distance_minus1;
}
inline int PositionSlot(uint32_t pos) {
    return pos == 0 ? 0 : 32 - __builtin_clz(pos);
}

struct Stats {
    std::array<uint32_t, kNC> c{};
    std::array<uint32_t, kMaxNP> p{};
    Stats& operator+=(const Stats& o) {
        for (int i = 0; i < kNC; ++i)
            c[i] += o.c[i];
        for (int i = 0; i < kMaxNP; ++i)
            p[i] += o.p[i];
        return *this;
    }
    void Add(const std::vector<Token>& tokens) {
        for (Token t : tokens) {
            if (t & kMatchFlag) {
                ++c[256 + ((t >> 16) & 0xFF)];
                ++p[PositionSlot(t & 0xFFFF)];
            } else {
                ++c[t];
            }
        }
    }
};

// Costs in bits of each symbol, as the parse sees them.
struct Costs {
    std::array<uint32_t, kNC> c{};
    std::array<uint32_t, kMaxNP> dist{}; // position slot code plus its extra bits

    void From(const Stats& s, int np) {
        // Unused symbols get the length they would have if they occurred once in sixteen
        // times the data, so that the parse neither relies on them nor shuns them for good.
        std::array<uint32_t, kNC> fc;
        std::array<uint32_t, kMaxNP> fp;
        for (int i = 0; i < kNC; ++i)
            fc[i] = s.c[i] * 16 + 1;
        for (int i = 0; i < np; ++i)
            fp[i] = s.p[i] * 16 + 1;
        std::array<uint8_t, kNC> lc;
        std::array<uint8_t, kMaxNP> lp;
        BuildCodeLengths(fc.data(), kNC, kMaxCodeLength, lc.data());
        BuildCodeLengths(fp.data(), np, kMaxCodeLength, lp.data());
        for (int i = 0; i < kNC; ++i)
            c[i] = lc[i];
        for (int i = 0; i < np; ++i)
            dist[i] = lp[i] + (i > 1 ? i - 1 : 0);
    }
};

// ---- Block output ---------------------------------------------------------------------

// Counts bits instead of writing them, to price a block before choosing its boundaries.
struct BitCounter {
    uint64_t bits = 0;
    void Put(uint32_t, int n) { bits += static_cast<uint64_t>(n); }
};

template <class W> void PutLength(W& w, int len) {
    if (len < 7) {
        w.Put(static_cast<uint32_t>(len), 3);
    } else {
        w.Put(7, 3);
        for (int i = 7; i < len; ++i)
            w.Put(1, 1);
        w.Put(0, 1);
    }
}

int UsedCount(const uint8_t* lengths, int n, int& last) {
    int used = 0;
    last = -1;
    for (int i = 0; i < n; ++i)
        if (lengths[i]) {
            ++used;
            last = i;
        }
    return used;
}

int SoleSymbol(const uint32_t* freq, int n) {
    for (int i = 0; i < n; ++i)
        if (freq[i]) return i;
    return 0;
}

// Writes a pt or p table (3-bit lengths with a unary extension), followed by `extra` zero
// lengths that need not be sent (they only move what follows by three bits each).
template <class W>
void PutSmallTable(W& w, const uint8_t* lengths, const uint32_t* freq, int nn, int nbit,
                   int skip_at, int extra = 0) {
    int last;
    int used = UsedCount(lengths, nn, last);
    if (used == 0) {
        // One symbol (or none): sent by itself and coded with no bits.
        w.Put(0, nbit);
        w.Put(static_cast<uint32_t>(SoleSymbol(freq, nn)), nbit);
        return;
    }
    int n = last + 1;
    if (skip_at > 0 && n < skip_at) n = std::min(skip_at, nn);
    w.Put(static_cast<uint32_t>(n + extra), nbit);
    int i = 0;
    while (i < n) {
        PutLength(w, lengths[i++]);
        if (i == skip_at) {
            int z = 0;
            while (z < 3 && i + z < n && lengths[i + z] == 0)
                ++z;
            w.Put(static_cast<uint32_t>(z), 2);
            i += z;
        }
    }
    for (int k = 0; k < extra; ++k)
        w.Put(0, 3);
}

// Room for zero lengths sent beyond what a table needs.
int SmallTableRoom(const uint8_t* lengths, int nn, int skip_at) {
    int last;
    if (UsedCount(lengths, nn, last) == 0) return 0;
    int n = last + 1;
    if (skip_at > 0 && n < skip_at) n = std::min(skip_at, nn);
    return nn - n;
}

// The codes of one block and the c lengths as pt symbols: 0 = one zero, 1 + 4 bits =
// 3..18 zeros, 2 + 9 bits = 20..531 zeros, k + 2 = length k.
struct BlockCode {
    std::array<uint8_t, kNC> lc{};
    std::array<uint8_t, kMaxNP> lp{};
    std::array<uint8_t, kNT> lt{};
    std::array<uint32_t, kNT> ft{};
    std::vector<std::pair<uint8_t, uint16_t>> items; // pt symbol, extra value
    int n = 0;                                       // c lengths sent
    bool c_single = false;

    BlockCode(const Stats& s, int np) {
        BuildCodeLengths(s.c.data(), kNC, kMaxCodeLength, lc.data());
        BuildCodeLengths(s.p.data(), np, kMaxCodeLength, lp.data());
        int last;
        c_single = UsedCount(lc.data(), kNC, last) == 0;
        if (c_single) return;
        n = last + 1;
        int i = 0;
        while (i < n) {
            if (lc[i] != 0) {
                items.emplace_back(static_cast<uint8_t>(lc[i] + 2), 0);
                ++i;
                continue;
            }
            int run = 0;
            while (i + run < n && lc[i + run] == 0)
                ++run;
            i += run;
            if (run <= 2) {
                for (int k = 0; k < run; ++k)
                    items.emplace_back(0, 0);
            } else if (run <= 18) {
                items.emplace_back(1, static_cast<uint16_t>(run - 3));
            } else if (run == 19) {
                items.emplace_back(0, 0);
                items.emplace_back(1, 15);
            } else {
                items.emplace_back(2, static_cast<uint16_t>(run - 20));
            }
        }
        for (auto& it : items)
            ++ft[it.first];
        BuildCodeLengths(ft.data(), kNT, kMaxCodeLength, lt.data());
    }
};

// Bits added to a block's tables without changing its codes: zero lengths sent beyond the
// end of the pt and p tables (three bits each) and of the c table (one pt-coded zero each).
struct TablePadding {
    int pt = 0, p = 0, c = 0;
};

template <class W>
void PutTables(W& w, const BlockCode& code, const Stats& s, const LhParams& params,
               const TablePadding& pad = {}) {
    if (code.c_single) {
        // A single c symbol: the pt table is not used.
        w.Put(0, kTBits);
        w.Put(0, kTBits);
        w.Put(0, kCBits);
        w.Put(static_cast<uint32_t>(SoleSymbol(s.c.data(), kNC)), kCBits);
    } else {
        std::array<uint16_t, kNT> ct{};
        AssignCodes(code.lt.data(), kNT, ct.data());
        PutSmallTable(w, code.lt.data(), code.ft.data(), kNT, kTBits, 3, pad.pt);
        w.Put(static_cast<uint32_t>(code.n + pad.c), kCBits);
        for (auto& [sym, extra] : code.items) {
            w.Put(ct[sym], code.lt[sym]);
            if (sym == 1) w.Put(extra, 4);
            if (sym == 2) w.Put(extra, 9);
        }
        for (int k = 0; k < pad.c; ++k)
            w.Put(ct[0], code.lt[0]);
    }
    PutSmallTable(w, code.lp.data(), s.p.data(), params.np, params.pbit, -1, pad.p);
}

// Bits a block of these statistics takes, tables included.
uint64_t BlockBits(const Stats& s, const LhParams& params) {
    BlockCode code(s, params.np);
    BitCounter counter;
    counter.Put(0, 16);
    PutTables(counter, code, s, params);
    uint64_t bits = counter.bits;
    for (int i = 0; i < kNC; ++i)
        bits += uint64_t{s.c[i]} * code.lc[i];
    for (int i = 0; i < params.np; ++i)
        bits += uint64_t{s.p[i]} * (code.lp[i] + static_cast<unsigned>(i > 1 ? i - 1 : 0));
    return bits;
}

void WriteBlock(const LhParams& params, const std::vector<Token>& tokens, BitWriter& w,
                EncodedSegment& seg, const TablePadding& pad = {}) {
    Stats s;
    s.Add(tokens);
    BlockCode code(s, params.np);
    std::array<uint16_t, kNC> cc{};
    std::array<uint16_t, kMaxNP> pc{};
    AssignCodes(code.lc.data(), kNC, cc.data());
    AssignCodes(code.lp.data(), params.np, pc.data());
    const auto& lc = code.lc;
    const auto& lp = code.lp;

    seg.last_block_bit = w.position();
    seg.last_code_empty = code.c_single;
    w.Put(static_cast<uint32_t>(tokens.size()), 16);
    PutTables(w, code, s, params, pad);
    for (Token t : tokens) {
        seg.last_symbol_bit = w.position();
        if (t & kMatchFlag) {
            int sym = 256 + static_cast<int>((t >> 16) & 0xFF);
            w.Put(cc[sym], lc[sym]);
            uint32_t pos = t & 0xFFFF;
            int slot = PositionSlot(pos);
            w.Put(pc[slot], lp[slot]);
            if (slot > 1) w.Put(pos & ((1u << (slot - 1)) - 1), slot - 1);
        } else {
            w.Put(cc[t], lc[t]);
        }
    }
}

// The paddings that can be added to a block's tables, each with the bits it adds.
std::vector<std::pair<TablePadding, int>> PaddingChoices(const LhParams& params,
                                                         const std::vector<Token>& tokens) {
    Stats s;
    s.Add(tokens);
    BlockCode code(s, params.np);
    std::vector<std::pair<TablePadding, int>> out;
    if (code.c_single) return out;
    const int room3 =
        SmallTableRoom(code.lt.data(), kNT, 3) + SmallTableRoom(code.lp.data(), params.np, -1);
    const int pt_room = SmallTableRoom(code.lt.data(), kNT, 3);
    const int zero_bits = code.lt[0];
    const int c_room = zero_bits ? std::min(kNC - code.n, 16) : 0;
    for (int k = 0; k <= std::min(room3, 7); ++k)
        for (int z = 0; z <= c_room; ++z) {
            TablePadding pad;
            pad.pt = std::min(k, pt_room);
            pad.p = k - pad.pt;
            pad.c = z;
            out.emplace_back(pad, 3 * k + zero_bits * z);
        }
    std::sort(out.begin(), out.end(),
              [](const auto& a, const auto& b) { return a.second < b.second; });
    return out;
}

// ---- Parsing ---------------------------------------------------------------------------

// The matches found at each position of a region, and where long matches force the parse.
struct RegionMatches {
    std::vector<Match> pairs;
    std::vector<uint32_t> first; // pairs of position i: [first[i], first[i + 1])
    struct Forced {
        size_t at; // offset in the region
        Match match;
    };
    std::vector<Forced> forced;
    size_t length = 0;
};

class SegmentEncoder {
  public:
    SegmentEncoder(const LhParams& params, const uint8_t* data, size_t history, size_t size,
                   const EncoderTuning& tuning)
        : params_(params), data_(data), size_(size), tuning_(tuning),
          finder_(data, size, params.window(), tuning.depth, tuning.nice), start_(history) {
        // Only the last window of the history can be referred to.
        size_t from = history > params.window() ? history - params.window() : 0;
        for (size_t p = from; p < history; ++p)
            finder_.Skip(p);
    }

    void Run(EncodedSegment& out) {
        BitWriter w(out.bits);
        size_t pos = start_;
        bool have_costs = false;
        // The open block: regions are added to it while that costs fewer bits than starting
        // a new block with tables of its own.
        std::vector<Token> block, tokens;
        Stats block_stats;
        uint64_t block_bits = 0;
        while (pos < size_) {
            Collect(pos);
            if (!have_costs) {
                Greedy(tokens);
                Stats s;
                s.Add(tokens);
                costs_.From(s, params_.np);
                have_costs = true;
            }
            Stats unit;
            for (int pass = 0; pass < tuning_.passes; ++pass) {
                Parse(pos, tokens);
                unit = Stats{};
                unit.Add(tokens);
                if (pass + 1 < tuning_.passes) {
                    Stats s = unit;
                    s += block_stats;
                    costs_.From(s, params_.np);
                }
            }
            uint64_t unit_bits = BlockBits(unit, params_);
            Stats merged = block_stats;
            merged += unit;
            uint64_t merged_bits = block.empty() ? unit_bits : BlockBits(merged, params_);
            if (!block.empty() &&
                (block.size() + tokens.size() > 65535 || merged_bits > block_bits + unit_bits)) {
                WriteBlock(params_, block, w, out);
                block.clear();
                merged = unit;
                merged_bits = unit_bits;
            }
            block.insert(block.end(), tokens.begin(), tokens.end());
            block_stats = merged;
            block_bits = merged_bits;
            costs_.From(block_stats, params_.np);
            pos += region_.length;
        }
        if (!block.empty()) WriteBlock(params_, block, w, out);
        // The stream's end may have to be written again once its position is known.
        out.last_block = std::move(block);
        w.Finish();
    }

  private:
    void Collect(size_t start) {
        region_start_ = start;
        RegionMatches& r = region_;
        r.pairs.clear();
        r.first.clear();
        r.forced.clear();
        const size_t limit = std::min(size_, start + static_cast<size_t>(tuning_.region));
        Match found[MatchFinder::kMaxMatches];
        size_t p = start;
        while (p < limit) {
            r.first.push_back(static_cast<uint32_t>(r.pairs.size()));
            int n = finder_.Find(p, kMaxMatch, found);
            if (n > 0 && found[n - 1].length >= tuning_.nice) {
                r.forced.push_back({p - start, found[n - 1]});
                // Every position goes into the tree: text repeats what it has just repeated.
                for (size_t k = 1; k < found[n - 1].length; ++k) {
                    finder_.Skip(p + k);
                    r.first.push_back(static_cast<uint32_t>(r.pairs.size()));
                }
                p += found[n - 1].length;
                continue;
            }
            r.pairs.insert(r.pairs.end(), found, found + n);
            ++p;
        }
        r.first.push_back(static_cast<uint32_t>(r.pairs.size()));
        r.length = p - start;
    }

    // Longest match at each position, for the first cost estimate.
    void Greedy(std::vector<Token>& tokens) {
        const RegionMatches& r = region_;
        tokens.clear();
        size_t i = 0;
        size_t f = 0;
        while (i < r.length) {
            if (f < r.forced.size() && r.forced[f].at == i) {
                tokens.push_back(
                    MatchToken(r.forced[f].match.length, r.forced[f].match.distance_minus1));
                i += r.forced[f].match.length;
                ++f;
                continue;
            }
            uint32_t a = r.first[i], b = r.first[i + 1];
            size_t room = (f < r.forced.size() ? r.forced[f].at : r.length) - i;
            if (b > a && r.pairs[b - 1].length >= kMinMatch && room >= kMinMatch) {
                int len = static_cast<int>(std::min<size_t>(r.pairs[b - 1].length, room));
                tokens.push_back(MatchToken(len, r.pairs[b - 1].distance_minus1));
                i += static_cast<size_t>(len);
            } else {
                tokens.push_back(data_[region_start_ + i]);
                ++i;
            }
        }
    }

    // Cheapest parse of the region under costs_, between the forced matches.
    void Parse(size_t start, std::vector<Token>& tokens) {
        const RegionMatches& r = region_;
        tokens.clear();
        size_t i = 0;
        for (size_t f = 0; f <= r.forced.size(); ++f) {
            size_t end = f < r.forced.size() ? r.forced[f].at : r.length;
            ParseRange(start, i, end, tokens);
            if (f < r.forced.size()) {
                const Match& m = r.forced[f].match;
                tokens.push_back(MatchToken(m.length, m.distance_minus1));
                i = end + m.length;
            }
        }
    }

    void ParseRange(size_t start, size_t from, size_t to, std::vector<Token>& tokens) {
        const RegionMatches& r = region_;
        const size_t n = to - from;
        if (n == 0) return;
        cost_.assign(n + 1, UINT32_MAX);
        step_.resize(n + 1);
        cost_[0] = 0;
        const uint8_t* bytes = data_ + start + from;
        for (size_t i = 0; i < n; ++i) {
            const uint32_t base = cost_[i];
            if (base == UINT32_MAX) continue;
            uint32_t lit = base + costs_.c[bytes[i]];
            if (lit < cost_[i + 1]) {
                cost_[i + 1] = lit;
                step_[i + 1] = Step{1, 0};
            }
            uint32_t a = r.first[from + i], b = r.first[from + i + 1];
            int prev = kMinMatch - 1;
            const int room = static_cast<int>(std::min<size_t>(n - i, kMaxMatch));
            for (uint32_t k = a; k < b && prev < room; ++k) {
                const Match& m = r.pairs[k];
                const uint32_t dcost = base + costs_.dist[PositionSlot(m.distance_minus1)];
                const int top = std::min<int>(m.length, room);
                for (int len = prev + 1; len <= top; ++len) {
                    uint32_t c = dcost + costs_.c[256 + len - kMinMatch];
                    if (c < cost_[i + len]) {
                        cost_[i + len] = c;
                        step_[i + len] = Step{static_cast<uint16_t>(len), m.distance_minus1};
                    }
                }
                prev = top;
            }
        }
        // Walk back from the end, then emit forwards.
        path_.clear();
        for (size_t i = n; i > 0;) {
            path_.push_back(step_[i]);
            i -= step_[i].length;
        }
        size_t at = 0;
        for (auto it = path_.rbegin(); it != path_.rend(); ++it) {
            if (it->length == 1) {
                tokens.push_back(bytes[at]);
            } else {
                tokens.push_back(MatchToken(it->length, it->distance_minus1));
            }
            at += it->length;
        }
    }

    struct Step {
        uint16_t length;
        uint16_t distance_minus1;
    };

    LhParams params_;
    const uint8_t* data_;
    size_t size_;
    EncoderTuning tuning_;
    MatchFinder finder_;
    size_t start_;
    size_t region_start_ = 0;
    RegionMatches region_;
    Costs costs_;
    std::vector<uint32_t> cost_;
    std::vector<Step> step_;
    std::vector<Step> path_;
};

} // namespace

void EncodeSegment(const LhParams& params, const uint8_t* data, size_t history, size_t size,
                   EncodedSegment& out, const EncoderTuning& tuning) {
    if (size <= history) return;
    SegmentEncoder e(params, data, history, size, tuning);
    e.Run(out);
}

void StreamJoiner::Append(EncodedSegment&& segment) {
    if (segment.bits.bits == 0) return;
    if (held_) joiner_.Append(held_->bits);
    held_ = std::move(segment);
}

namespace {

// Whether the last code starts before the last byte: some readers (unar) read eight bits
// ahead of a code and give up when fewer are left.
bool EndIsReadable(uint64_t start, const EncodedSegment& s, uint64_t shift) {
    const uint64_t total = start + s.bits.bits + shift;
    const uint64_t last_byte = (total + 7) / 8 * 8 - 8;
    return s.last_code_empty || start + s.last_symbol_bit + shift <= last_byte;
}

} // namespace

void StreamJoiner::Finish() {
    if (held_) {
        EncodedSegment& s = *held_;
        const uint64_t start = static_cast<uint64_t>(joiner_.pending_bits());
        if (!EndIsReadable(start, s, 0)) {
            // Move the last block's codes by padding its tables, which every reader accepts;
            // nothing may follow the last block instead.
            for (const auto& [pad, bits] : PaddingChoices(params_, s.last_block)) {
                if (!EndIsReadable(start, s, static_cast<uint64_t>(bits))) continue;
                TruncateBits(s.bits, s.last_block_bit);
                BitWriter w(s.bits);
                WriteBlock(params_, s.last_block, w, s, pad);
                break;
            }
        }
        joiner_.Append(s.bits);
        held_.reset();
    }
    joiner_.Pad();
}

std::string EncodeLh(const LhParams& params, std::string_view data, const EncoderTuning& tuning) {
    StreamJoiner joiner(params);
    auto bytes = reinterpret_cast<const uint8_t*>(data.data());
    for (size_t at = 0; at < data.size(); at += kSegmentSize) {
        size_t history = std::min<size_t>(at, params.window());
        size_t end = std::min(data.size(), at + kSegmentSize);
        EncodedSegment s;
        EncodeSegment(params, bytes + at - history, history, end - at + history, s, tuning);
        joiner.Append(std::move(s));
    }
    joiner.Finish();
    return std::string(joiner.bytes().begin(), joiner.bytes().end());
}

} // namespace orv::lha
