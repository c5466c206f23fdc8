/*
 * Builds the names of temporary files and reads the maker's process id and start stamp back out of
 * them. Both name widths go through one strict parser, which accepts just what the two
 * TemporaryName forms print, so a change to either format must be made in the parser as well. The
 * sequence counter is shared by all threads of the process.
 */
#include "common/temporary_name.h"

#include <atomic>
#include <cstdio>

namespace orv {
namespace {

// "~1a2-5f-3.~orvtmp" gives process 418 and stamp 95; "~1a2-3.~orvtmp" gives process 418 and no
// stamp.
template <typename Char> std::optional<TemporaryTag> Owner(std::basic_string_view<Char> name) {
    // The last name of a path.
    for (size_t i = name.size(); i-- > 0;) {
        if (name[i] == Char('\\') || name[i] == Char('/') || name[i] == Char(':')) {
            name.remove_prefix(i + 1);
            break;
        }
    }
    // The shortest form before the suffix is "~1-2", four characters. This check also keeps
    // name[0] and the subtraction below in range.
    if (name.size() < kTemporarySuffix.size() + 4 || name[0] != Char('~')) return std::nullopt;
    const size_t end = name.size() - kTemporarySuffix.size();
    for (size_t i = 0; i < kTemporarySuffix.size(); ++i)
        if (name[end + i] != Char(kTemporarySuffix[i])) return std::nullopt;
    // "~" hex "-" [hex "-"] hex, each without leading zeros, at most 8 digits.
    auto hex = [&](size_t& at, size_t stop, uint32_t& value) {
        const size_t begin = at;
        value = 0;
        while (at < stop) {
            // A byte or unit outside ASCII becomes a large value here and ends the number.
            const auto c = static_cast<char32_t>(name[at]);
            uint32_t digit;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else
                break;
            // More than eight digits wrap around harmlessly, as the length check below then
            // refuses the number.
            value = value * 16 + digit;
            ++at;
        }
        const size_t n = at - begin;
        // A lone "0" is valid, but "01" is not, because %x never prints it.
        return n >= 1 && n <= 8 && !(n > 1 && name[begin] == Char('0'));
    };
    size_t at = 1;
    uint32_t process = 0, second = 0, sequence = 0;
    if (!hex(at, end, process) || at >= end || name[at] != Char('-')) return std::nullopt;
    ++at;
    if (!hex(at, end, second)) return std::nullopt;
    // With two numbers the second is the sequence, not a stamp, so it is dropped.
    if (at == end) return TemporaryTag{process, std::nullopt};
    if (name[at] != Char('-')) return std::nullopt;
    ++at;
    if (!hex(at, end, sequence) || at != end) return std::nullopt;
    return TemporaryTag{process, second};
}

std::atomic<uint32_t> g_sequence{0};

} // namespace

std::string TemporaryName(uint32_t process, uint32_t started, uint32_t sequence) {
    char buf[40];
    // Three numbers of at most 8 digits, three marks and the final null need 28 bytes.
    std::snprintf(buf, sizeof buf, "~%x-%x-%x", static_cast<unsigned>(process),
                  static_cast<unsigned>(started), static_cast<unsigned>(sequence));
    return std::string(buf) + std::string(kTemporarySuffix);
}

std::string TemporaryName(uint32_t process, uint32_t sequence) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "~%x-%x", static_cast<unsigned>(process),
                  static_cast<unsigned>(sequence));
    return std::string(buf) + std::string(kTemporarySuffix);
}

std::optional<TemporaryTag> TemporaryTagOf(std::string_view name) {
    return Owner(name);
}
std::optional<TemporaryTag> TemporaryTagOf(std::u16string_view name) {
    return Owner(name);
}
std::optional<uint32_t> TemporaryOwner(std::string_view name) {
    auto tag = Owner(name);
    return tag ? std::optional<uint32_t>(tag->process) : std::nullopt;
}
std::optional<uint32_t> TemporaryOwner(std::u16string_view name) {
    auto tag = Owner(name);
    return tag ? std::optional<uint32_t>(tag->process) : std::nullopt;
}

uint32_t NextTemporarySequence() {
    // The atomic increment gives concurrent callers different numbers, starting at 1.
    return ++g_sequence;
}

} // namespace orv
