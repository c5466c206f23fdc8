#include "engine/fs/file_mask.h"

#include "common/compare.h"
#include "common/text.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace orv {
namespace {
constexpr char16_t kDosStar = u'<';
constexpr char16_t kDosQm = u'>';
constexpr char16_t kDosDot = u'"';
constexpr char16_t kEnd = 0; // no name character can be NUL
} // namespace

FileMask::FileMask(std::u16string_view mask) {
    size_t cut = mask.find_last_of(u'\\');
    if (cut != std::u16string_view::npos) mask.remove_prefix(cut + 1);
    if (mask == u"*" || mask == u"*.*") {
        all_ = true;
        return;
    }
    expression_.reserve(mask.size());
    for (size_t i = 0; i < mask.size(); ++i) {
        char16_t c = mask[i];
        char16_t next = i + 1 < mask.size() ? mask[i + 1] : kEnd;
        if (c == u'?')
            expression_.push_back(kDosQm);
        else if (c == u'*' && next == u'.')
            expression_.push_back(kDosStar);
        else if (c == u'.' && (next == u'?' || next == u'*' || next == kEnd))
            expression_.push_back(kDosDot);
        else
            expression_.push_back(UpcaseChar(c));
    }
}

// A simulation of the expression as a nondeterministic automaton: state i means "the first
// i expression characters have matched". Masks and names are short, so plain flag arrays do.
bool FileMask::Matches(std::u16string_view name) const {
    if (all_) return true;
    const std::u16string& e = expression_;
    const size_t m = e.size();
    if (m == 0) return false;
    size_t lastDot = name.find_last_of(u'.');

    // Two rows of flags; on the stack for every mask of a sane length.
    constexpr size_t kInline = 256;
    char inlineRows[2][kInline];
    std::vector<char> heapRows;
    char* cur = inlineRows[0];
    char* next = inlineRows[1];
    if (m + 1 > kInline) {
        heapRows.resize(2 * (m + 1));
        cur = heapRows.data();
        next = cur + m + 1;
    }
    std::fill(cur, cur + m + 1, 0);
    cur[0] = 1;
    for (size_t j = 0;; ++j) {
        const bool atEnd = j == name.size();
        const char16_t c = atEnd ? kEnd : name[j];
        // States reached without consuming the character at j.
        for (size_t i = 0; i < m; ++i) {
            if (!cur[i]) continue;
            char16_t x = e[i];
            if (x == u'*' || x == kDosStar || (x == kDosQm && (atEnd || c == u'.')) ||
                (x == kDosDot && atEnd))
                cur[i + 1] = 1;
        }
        if (atEnd) return cur[m] != 0;

        const char16_t upper = UpcaseChar(c);
        bool any = false;
        std::fill(next, next + m + 1, 0);
        for (size_t i = 0; i < m; ++i) {
            if (!cur[i]) continue;
            char16_t x = e[i];
            size_t to = m + 1; // none
            if (x == u'*')
                to = i;
            else if (x == kDosStar) {
                // It may take any character but the name's last dot.
                if (c != u'.' || j < lastDot) to = i;
            } else if (x == kDosQm) {
                if (c != u'.') to = i + 1;
            } else if (x == kDosDot) {
                if (c == u'.') to = i + 1;
            } else if (x == upper) {
                to = i + 1;
            }
            if (to <= m) next[to] = 1, any = true;
        }
        if (!any) return false;
        std::swap(cur, next);
    }
}

bool MatchesMask(std::string_view name, std::string_view mask) {
    return FileMask(Utf8ToUtf16(mask)).Matches(Utf8ToUtf16(name));
}

} // namespace orv
