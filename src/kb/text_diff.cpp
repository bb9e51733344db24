#include "kb/text_diff.h"

#include <qcoro/qcorofuture.h>

#include <QChar>
#include <QHash>
#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "utils/run_heavy.h"

namespace davo {

namespace {

constexpr int kRemoved = -1;
constexpr int kEqual = 0;
constexpr int kInserted = 1;

template <class C>
using Str = std::basic_string<C>;
template <class C>
using View = std::basic_string_view<C>;

template <class C>
struct Op {
    int kind;
    Str<C> text;
};
template <class C>
using Ops = std::vector<Op<C>>;

using Clock = std::chrono::steady_clock;

class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds limit) : end_(Clock::now() + limit) {}
    void check() const {
        if (Clock::now() > end_) throw DiffDeadlineExceeded();
    }

private:
    Clock::time_point end_;
};

bool isHighSurrogate(char16_t c) {
    return c >= 0xD800 && c <= 0xDBFF;
}
bool isLowSurrogate(char16_t c) {
    return c >= 0xDC00 && c <= 0xDFFF;
}

template <class C>
size_t commonPrefix(View<C> a, View<C> b) {
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    if constexpr (std::is_same_v<C, char16_t>) {
        // Never end a common part between the two halves of one character.
        if (i > 0 && isHighSurrogate(a[i - 1])) --i;
    }
    return i;
}

template <class C>
size_t commonSuffix(View<C> a, View<C> b) {
    const size_t n = std::min(a.size(), b.size());
    size_t i = 0;
    while (i < n && a[a.size() - 1 - i] == b[b.size() - 1 - i]) ++i;
    if constexpr (std::is_same_v<C, char16_t>) {
        if (i > 0 && isLowSurrogate(a[a.size() - i])) --i;
    }
    return i;
}

// Length of the longest suffix of `a` that is a prefix of `b`.
size_t commonOverlap(View<char16_t> a, View<char16_t> b) {
    if (a.empty() || b.empty()) return 0;
    if (a.size() > b.size())
        a = a.substr(a.size() - b.size());
    else if (a.size() < b.size())
        b = b.substr(0, a.size());
    const size_t len = a.size();
    if (a == b) return len;
    size_t best = 0;
    size_t length = 1;
    while (true) {
        const View<char16_t> pattern = a.substr(len - length);
        const size_t found = b.find(pattern);
        if (found == View<char16_t>::npos) return best;
        length += found;
        if (found == 0 || a.substr(len - length) == b.substr(0, length)) {
            best = length;
            ++length;
        }
    }
}

template <class C>
Ops<C> diffMain(View<C> a, View<C> b, const Deadline& deadline, bool byLines);

template <class C>
void mergeOps(Ops<C>& diffs);

template <class C>
Ops<C> bisectSplit(View<C> a, View<C> b, size_t x, size_t y, const Deadline& deadline) {
    Ops<C> first = diffMain<C>(a.substr(0, x), b.substr(0, y), deadline, false);
    Ops<C> second = diffMain<C>(a.substr(x), b.substr(y), deadline, false);
    first.insert(first.end(), std::make_move_iterator(second.begin()), std::make_move_iterator(second.end()));
    return first;
}

// Myers' middle snake: walks forward from the start and backward from the end until the paths
// meet, then diffs the two halves on their own.
template <class C>
std::optional<std::pair<size_t, size_t>> middleSnake(View<C> a, View<C> b, const Deadline& deadline) {
    const ptrdiff_t n = ptrdiff_t(a.size());
    const ptrdiff_t m = ptrdiff_t(b.size());
    const ptrdiff_t maxD = (n + m + 1) / 2;
    const ptrdiff_t offset = maxD;
    const ptrdiff_t vLength = 2 * maxD;
    // One buffer per thread, kept between calls: fresh large vectors cost more in page faults
    // than the search itself. The split is diffed only after this returns, so calls never nest.
    thread_local std::vector<ptrdiff_t> scratch;
    scratch.assign(size_t(2 * vLength), -1);
    ptrdiff_t* v1 = scratch.data();
    ptrdiff_t* v2 = scratch.data() + vLength;
    v1[size_t(offset + 1)] = 0;
    v2[size_t(offset + 1)] = 0;
    const ptrdiff_t delta = n - m;
    // With an odd difference the forward path meets the reverse one; otherwise the other way.
    const bool front = delta % 2 != 0;
    ptrdiff_t k1start = 0, k1end = 0, k2start = 0, k2end = 0;
    for (ptrdiff_t d = 0; d < maxD; ++d) {
        deadline.check();
        for (ptrdiff_t k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
            const ptrdiff_t k1Off = offset + k1;
            ptrdiff_t x1 = (k1 == -d || (k1 != d && v1[size_t(k1Off - 1)] < v1[size_t(k1Off + 1)]))
                               ? v1[size_t(k1Off + 1)]
                               : v1[size_t(k1Off - 1)] + 1;
            ptrdiff_t y1 = x1 - k1;
            while (x1 < n && y1 < m && a[size_t(x1)] == b[size_t(y1)]) {
                ++x1;
                ++y1;
            }
            v1[size_t(k1Off)] = x1;
            if (x1 > n) {
                k1end += 2;
            } else if (y1 > m) {
                k1start += 2;
            } else if (front) {
                const ptrdiff_t k2Off = offset + delta - k1;
                if (k2Off >= 0 && k2Off < vLength && v2[size_t(k2Off)] != -1) {
                    const ptrdiff_t x2 = n - v2[size_t(k2Off)];
                    if (x1 >= x2) return std::pair{size_t(x1), size_t(y1)};
                }
            }
        }
        for (ptrdiff_t k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
            const ptrdiff_t k2Off = offset + k2;
            ptrdiff_t x2 = (k2 == -d || (k2 != d && v2[size_t(k2Off - 1)] < v2[size_t(k2Off + 1)]))
                               ? v2[size_t(k2Off + 1)]
                               : v2[size_t(k2Off - 1)] + 1;
            ptrdiff_t y2 = x2 - k2;
            while (x2 < n && y2 < m && a[size_t(n - x2 - 1)] == b[size_t(m - y2 - 1)]) {
                ++x2;
                ++y2;
            }
            v2[size_t(k2Off)] = x2;
            if (x2 > n) {
                k2end += 2;
            } else if (y2 > m) {
                k2start += 2;
            } else if (!front) {
                const ptrdiff_t k1Off = offset + delta - k2;
                if (k1Off >= 0 && k1Off < vLength && v1[size_t(k1Off)] != -1) {
                    const ptrdiff_t x1 = v1[size_t(k1Off)];
                    const ptrdiff_t y1 = offset + x1 - k1Off;
                    if (x1 >= n - x2) return std::pair{size_t(x1), size_t(y1)};
                }
            }
        }
    }
    return std::nullopt;
}

template <class C>
Ops<C> bisect(View<C> a, View<C> b, const Deadline& deadline) {
    if (const auto split = middleSnake<C>(a, b, deadline))
        return bisectSplit<C>(a, b, split->first, split->second, deadline);
    // No common path at all: everything out, everything in.
    return {{kRemoved, Str<C>(a)}, {kInserted, Str<C>(b)}};
}

template <class C>
struct HalfMatch {
    View<C> aPrefix, aSuffix, bPrefix, bSuffix, common;
};

// Does a quarter-length seed of `longText` starting at `i` occur in `shortText`, and how far does
// the match stretch? Gives the best split when the common part is at least half the long text.
template <class C>
std::optional<HalfMatch<C>> halfMatchAt(View<C> longText, View<C> shortText, size_t i) {
    const View<C> seed = longText.substr(i, longText.size() / 4);
    size_t bestLength = 0;
    HalfMatch<C> best;
    size_t j = shortText.find(seed);
    while (j != View<C>::npos) {
        const size_t prefix = commonPrefix<C>(longText.substr(i), shortText.substr(j));
        const size_t suffix = commonSuffix<C>(longText.substr(0, i), shortText.substr(0, j));
        if (bestLength < prefix + suffix) {
            bestLength = prefix + suffix;
            best.common = shortText.substr(j - suffix, suffix + prefix);
            best.aPrefix = longText.substr(0, i - suffix);
            best.aSuffix = longText.substr(i + prefix);
            best.bPrefix = shortText.substr(0, j - suffix);
            best.bSuffix = shortText.substr(j + prefix);
        }
        j = shortText.find(seed, j + 1);
    }
    if (bestLength * 2 >= longText.size()) return best;
    return std::nullopt;
}

// A common stretch at least half as long as the longer text splits the work in two; the result
// need not be the smallest diff, which is why it only runs under a time limit.
template <class C>
std::optional<HalfMatch<C>> halfMatch(View<C> a, View<C> b) {
    const bool aLonger = a.size() > b.size();
    const View<C> longText = aLonger ? a : b;
    const View<C> shortText = aLonger ? b : a;
    if (longText.size() < 4 || shortText.size() * 2 < longText.size()) return std::nullopt;
    const auto hm1 = halfMatchAt<C>(longText, shortText, (longText.size() + 3) / 4);
    const auto hm2 = halfMatchAt<C>(longText, shortText, (longText.size() + 1) / 2);
    std::optional<HalfMatch<C>> hm;
    if (hm1 && hm2)
        hm = hm1->common.size() > hm2->common.size() ? hm1 : hm2;
    else
        hm = hm1 ? hm1 : hm2;
    if (!hm) return std::nullopt;
    if (aLonger) return hm;
    return HalfMatch<C>{hm->bPrefix, hm->bSuffix, hm->aPrefix, hm->aSuffix, hm->common};
}

Ops<char16_t> lineMode(View<char16_t> a, View<char16_t> b, const Deadline& deadline);

template <class C>
Ops<C> compute(View<C> a, View<C> b, const Deadline& deadline, bool byLines) {
    if (a.empty()) return {{kInserted, Str<C>(b)}};
    if (b.empty()) return {{kRemoved, Str<C>(a)}};
    const bool aLonger = a.size() > b.size();
    const View<C> longText = aLonger ? a : b;
    const View<C> shortText = aLonger ? b : a;
    const size_t at = longText.find(shortText);
    if (at != View<C>::npos) {
        const int kind = aLonger ? kRemoved : kInserted;
        return {{kind, Str<C>(longText.substr(0, at))},
                {kEqual, Str<C>(shortText)},
                {kind, Str<C>(longText.substr(at + shortText.size()))}};
    }
    if (shortText.size() == 1) return {{kRemoved, Str<C>(a)}, {kInserted, Str<C>(b)}};
    if (const auto hm = halfMatch<C>(a, b)) {
        Ops<C> out = diffMain<C>(hm->aPrefix, hm->bPrefix, deadline, byLines);
        Ops<C> tail = diffMain<C>(hm->aSuffix, hm->bSuffix, deadline, byLines);
        out.push_back({kEqual, Str<C>(hm->common)});
        out.insert(out.end(), std::make_move_iterator(tail.begin()), std::make_move_iterator(tail.end()));
        return out;
    }
    if constexpr (std::is_same_v<C, char16_t>) {
        if (byLines && a.size() > 100 && b.size() > 100) return lineMode(a, b, deadline);
    }
    return bisect<C>(a, b, deadline);
}

template <class C>
Ops<C> diffMain(View<C> a, View<C> b, const Deadline& deadline, bool byLines) {
    if (a == b) {
        if (a.empty()) return {};
        return {{kEqual, Str<C>(a)}};
    }
    const size_t prefix = commonPrefix<C>(a, b);
    const View<C> head = a.substr(0, prefix);
    a.remove_prefix(prefix);
    b.remove_prefix(prefix);
    const size_t suffix = commonSuffix<C>(a, b);
    const View<C> tail = a.substr(a.size() - suffix);
    a.remove_suffix(suffix);
    b.remove_suffix(suffix);

    Ops<C> diffs = compute<C>(a, b, deadline, byLines);
    if (!head.empty()) diffs.insert(diffs.begin(), {kEqual, Str<C>(head)});
    if (!tail.empty()) diffs.push_back({kEqual, Str<C>(tail)});
    mergeOps<C>(diffs);
    return diffs;
}

// Runs of edits between equalities become one removal and one insertion with their common
// ends moved into the equalities; single edits between equalities slide over them when that
// swallows a neighbour.
template <class C>
void mergeOps(Ops<C>& diffs) {
    diffs.push_back({kEqual, Str<C>()});
    size_t ptr = 0;
    size_t countRemoved = 0, countInserted = 0;
    Str<C> removed, inserted;
    while (ptr < diffs.size()) {
        if (ptr + 1 < diffs.size() && diffs[ptr].text.empty()) {
            diffs.erase(diffs.begin() + ptrdiff_t(ptr));
            continue;
        }
        switch (diffs[ptr].kind) {
            case kInserted:
                ++countInserted;
                inserted += diffs[ptr].text;
                ++ptr;
                break;
            case kRemoved:
                ++countRemoved;
                removed += diffs[ptr].text;
                ++ptr;
                break;
            default:
                if (countRemoved + countInserted > 1) {
                    if (countRemoved != 0 && countInserted != 0) {
                        size_t k = commonPrefix<C>(inserted, removed);
                        if (k != 0) {
                            const size_t before = ptr - countRemoved - countInserted;
                            if (before > 0 && diffs[before - 1].kind == kEqual) {
                                diffs[before - 1].text += inserted.substr(0, k);
                            } else {
                                diffs.insert(diffs.begin(), {kEqual, inserted.substr(0, k)});
                                ++ptr;
                            }
                            inserted.erase(0, k);
                            removed.erase(0, k);
                        }
                        k = commonSuffix<C>(inserted, removed);
                        if (k != 0) {
                            diffs[ptr].text = inserted.substr(inserted.size() - k) + diffs[ptr].text;
                            inserted.resize(inserted.size() - k);
                            removed.resize(removed.size() - k);
                        }
                    }
                    ptr -= countRemoved + countInserted;
                    diffs.erase(diffs.begin() + ptrdiff_t(ptr),
                                diffs.begin() + ptrdiff_t(ptr + countRemoved + countInserted));
                    if (!removed.empty()) {
                        diffs.insert(diffs.begin() + ptrdiff_t(ptr), {kRemoved, removed});
                        ++ptr;
                    }
                    if (!inserted.empty()) {
                        diffs.insert(diffs.begin() + ptrdiff_t(ptr), {kInserted, inserted});
                        ++ptr;
                    }
                    ++ptr;
                } else if (ptr != 0 && diffs[ptr - 1].kind == kEqual) {
                    diffs[ptr - 1].text += diffs[ptr].text;
                    diffs.erase(diffs.begin() + ptrdiff_t(ptr));
                } else {
                    ++ptr;
                }
                countInserted = countRemoved = 0;
                removed.clear();
                inserted.clear();
                break;
        }
    }
    if (diffs.back().text.empty()) diffs.pop_back();

    // "A<ins>BA</ins>C" becomes "<ins>AB</ins>AC"; "A<ins>BC</ins>B" becomes "AB<ins>CB</ins>".
    bool changes = false;
    ptr = 1;
    while (ptr + 1 < diffs.size()) {
        Op<C>& prev = diffs[ptr - 1];
        Op<C>& cur = diffs[ptr];
        Op<C>& next = diffs[ptr + 1];
        if (prev.kind == kEqual && next.kind == kEqual) {
            if (cur.text.size() >= prev.text.size() &&
                View<C>(cur.text).substr(cur.text.size() - prev.text.size()) == View<C>(prev.text)) {
                cur.text = prev.text + cur.text.substr(0, cur.text.size() - prev.text.size());
                next.text = prev.text + next.text;
                diffs.erase(diffs.begin() + ptrdiff_t(ptr - 1));
                changes = true;
            } else if (cur.text.size() >= next.text.size() &&
                       View<C>(cur.text).substr(0, next.text.size()) == View<C>(next.text)) {
                prev.text += next.text;
                cur.text = cur.text.substr(next.text.size()) + next.text;
                diffs.erase(diffs.begin() + ptrdiff_t(ptr + 1));
                changes = true;
            }
        }
        ++ptr;
    }
    if (changes) mergeOps<C>(diffs);
}

// How well a boundary between `one` and `two` falls: 6 at an edge of the text, 5 at a blank
// line, 4 at a line break, 3 after a sentence's end, 2 at white space, 1 at other punctuation.
int boundaryScore(const std::u16string& one, const std::u16string& two) {
    if (one.empty() || two.empty()) return 6;
    const QChar c1(one.back());
    const QChar c2(two.front());
    const bool nonAlnum1 = !c1.isLetterOrNumber();
    const bool nonAlnum2 = !c2.isLetterOrNumber();
    const bool space1 = nonAlnum1 && c1.isSpace();
    const bool space2 = nonAlnum2 && c2.isSpace();
    const bool break1 = space1 && (one.back() == u'\n' || one.back() == u'\r');
    const bool break2 = space2 && (two.front() == u'\n' || two.front() == u'\r');
    auto endsBlank = [](const std::u16string& s) {
        const size_t n = s.size();
        return (n >= 2 && s[n - 1] == u'\n' && s[n - 2] == u'\n') ||
               (n >= 3 && s[n - 1] == u'\n' && s[n - 2] == u'\r' && s[n - 3] == u'\n');
    };
    auto startsBlank = [](const std::u16string& s) {
        size_t i = 0;
        if (i < s.size() && s[i] == u'\r') ++i;
        if (i >= s.size() || s[i] != u'\n') return false;
        ++i;
        if (i < s.size() && s[i] == u'\r') ++i;
        return i < s.size() && s[i] == u'\n';
    };
    if ((break1 && endsBlank(one)) || (break2 && startsBlank(two))) return 5;
    if (break1 || break2) return 4;
    if (nonAlnum1 && !space1 && space2) return 3;
    if (space1 || space2) return 2;
    if (nonAlnum1 || nonAlnum2) return 1;
    return 0;
}

// Slides single edits between two equalities to the best-scoring boundary (words, lines).
void cleanupLossless(Ops<char16_t>& diffs) {
    size_t ptr = 1;
    while (ptr + 1 < diffs.size()) {
        if (diffs[ptr - 1].kind == kEqual && diffs[ptr + 1].kind == kEqual) {
            std::u16string eq1 = diffs[ptr - 1].text;
            std::u16string edit = diffs[ptr].text;
            std::u16string eq2 = diffs[ptr + 1].text;
            const size_t offset = commonSuffix<char16_t>(eq1, edit);
            if (offset != 0) {
                const std::u16string common = edit.substr(edit.size() - offset);
                eq1.resize(eq1.size() - offset);
                edit = common + edit.substr(0, edit.size() - offset);
                eq2 = common + eq2;
            }
            std::u16string best1 = eq1, bestEdit = edit, best2 = eq2;
            int bestScore = boundaryScore(eq1, edit) + boundaryScore(edit, eq2);
            while (!edit.empty() && !eq2.empty() && edit.front() == eq2.front()) {
                eq1 += edit.front();
                edit = edit.substr(1) + eq2.front();
                eq2.erase(0, 1);
                const int score = boundaryScore(eq1, edit) + boundaryScore(edit, eq2);
                // ">=" prefers the later of equal boundaries.
                if (score >= bestScore) {
                    bestScore = score;
                    best1 = eq1;
                    bestEdit = edit;
                    best2 = eq2;
                }
            }
            if (diffs[ptr - 1].text != best1) {
                if (!best1.empty()) {
                    diffs[ptr - 1].text = best1;
                } else {
                    diffs.erase(diffs.begin() + ptrdiff_t(ptr - 1));
                    --ptr;
                }
                diffs[ptr].text = bestEdit;
                if (!best2.empty()) {
                    diffs[ptr + 1].text = best2;
                } else {
                    diffs.erase(diffs.begin() + ptrdiff_t(ptr + 1));
                    --ptr;
                }
            }
        }
        ++ptr;
    }
}

void semanticOps(Ops<char16_t>& diffs) {
    bool changes = false;
    std::vector<size_t> equalities;
    std::optional<std::u16string> lastEquality;
    size_t ptr = 0;
    size_t inserted1 = 0, removed1 = 0, inserted2 = 0, removed2 = 0;
    while (ptr < diffs.size()) {
        if (diffs[ptr].kind == kEqual) {
            equalities.push_back(ptr);
            inserted1 = inserted2;
            removed1 = removed2;
            inserted2 = removed2 = 0;
            lastEquality = diffs[ptr].text;
            ++ptr;
            continue;
        }
        (diffs[ptr].kind == kInserted ? inserted2 : removed2) += diffs[ptr].text.size();
        // An equality no longer than the edits on both of its sides is split into a removal
        // and an insertion, so the reader sees one larger change instead of confetti.
        if (lastEquality && lastEquality->size() <= std::max(inserted1, removed1) &&
            lastEquality->size() <= std::max(inserted2, removed2)) {
            const size_t at = equalities.back();
            diffs.insert(diffs.begin() + ptrdiff_t(at), {kRemoved, *lastEquality});
            diffs[at + 1].kind = kInserted;
            equalities.pop_back();
            if (!equalities.empty()) equalities.pop_back();
            inserted1 = removed1 = inserted2 = removed2 = 0;
            lastEquality.reset();
            changes = true;
            if (equalities.empty()) {
                ptr = 0;
                continue;
            }
            ptr = equalities.back();
        }
        ++ptr;
    }
    if (changes) mergeOps<char16_t>(diffs);
    cleanupLossless(diffs);

    // A removal and an insertion that overlap by at least half of one of them: the overlap
    // becomes an equality ("abcxxx" out, "xxxdef" in → "abc" out, "xxx", "def" in).
    ptr = 1;
    while (ptr < diffs.size()) {
        if (diffs[ptr - 1].kind == kRemoved && diffs[ptr].kind == kInserted) {
            const std::u16string removed = diffs[ptr - 1].text;
            const std::u16string inserted = diffs[ptr].text;
            const size_t overlap1 = commonOverlap(removed, inserted);
            const size_t overlap2 = commonOverlap(inserted, removed);
            if (overlap1 >= overlap2) {
                if (overlap1 * 2 >= removed.size() || overlap1 * 2 >= inserted.size()) {
                    diffs.insert(diffs.begin() + ptrdiff_t(ptr), {kEqual, inserted.substr(0, overlap1)});
                    diffs[ptr - 1].text = removed.substr(0, removed.size() - overlap1);
                    diffs[ptr + 1].text = inserted.substr(overlap1);
                    ++ptr;
                }
            } else if (overlap2 * 2 >= removed.size() || overlap2 * 2 >= inserted.size()) {
                diffs.insert(diffs.begin() + ptrdiff_t(ptr), {kEqual, removed.substr(0, overlap2)});
                diffs[ptr - 1] = {kInserted, inserted.substr(0, inserted.size() - overlap2)};
                diffs[ptr + 1] = {kRemoved, removed.substr(overlap2)};
                ++ptr;
            }
            ++ptr;
        }
        ++ptr;
    }
}

// Long texts are first compared line by line (each distinct line one symbol), then every block
// of replaced lines is compared by characters.
Ops<char16_t> lineMode(View<char16_t> a, View<char16_t> b, const Deadline& deadline) {
    std::vector<View<char16_t>> lines;
    QHash<QStringView, char32_t> index;
    auto encode = [&](View<char16_t> text) {
        std::u32string out;
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find(u'\n', start);
            end = end == View<char16_t>::npos ? text.size() : end + 1;
            const View<char16_t> line = text.substr(start, end - start);
            const QStringView key(line.data(), qsizetype(line.size()));
            auto it = index.constFind(key);
            if (it == index.constEnd()) {
                it = index.insert(key, char32_t(lines.size()));
                lines.push_back(line);
            }
            out += *it;
            start = end;
        }
        return out;
    };
    const std::u32string a32 = encode(a);
    const std::u32string b32 = encode(b);
    const Ops<char32_t> byLine = diffMain<char32_t>(a32, b32, deadline, false);

    Ops<char16_t> diffs;
    diffs.reserve(byLine.size());
    for (const Op<char32_t>& op : byLine) {
        std::u16string text;
        for (char32_t symbol : op.text) text += lines[symbol];
        diffs.push_back({op.kind, std::move(text)});
    }
    semanticOps(diffs);

    diffs.push_back({kEqual, std::u16string()});
    size_t ptr = 0, countRemoved = 0, countInserted = 0;
    std::u16string removed, inserted;
    while (ptr < diffs.size()) {
        switch (diffs[ptr].kind) {
            case kInserted:
                ++countInserted;
                inserted += diffs[ptr].text;
                break;
            case kRemoved:
                ++countRemoved;
                removed += diffs[ptr].text;
                break;
            default:
                if (countRemoved >= 1 && countInserted >= 1) {
                    const size_t start = ptr - countRemoved - countInserted;
                    diffs.erase(diffs.begin() + ptrdiff_t(start), diffs.begin() + ptrdiff_t(ptr));
                    Ops<char16_t> sub = diffMain<char16_t>(removed, inserted, deadline, false);
                    diffs.insert(diffs.begin() + ptrdiff_t(start), std::make_move_iterator(sub.begin()),
                                 std::make_move_iterator(sub.end()));
                    ptr = start + sub.size();
                }
                countInserted = countRemoved = 0;
                removed.clear();
                inserted.clear();
                break;
        }
        ++ptr;
    }
    diffs.pop_back();
    return diffs;
}

Ops<char16_t> toOps(const QList<DiffChunk>& chunks) {
    Ops<char16_t> out;
    out.reserve(size_t(chunks.size()));
    for (const DiffChunk& c : chunks) out.push_back({c.kind, c.text.toStdU16String()});
    return out;
}

QList<DiffChunk> toChunks(const Ops<char16_t>& ops) {
    QList<DiffChunk> out;
    out.reserve(qsizetype(ops.size()));
    for (const auto& op : ops) out.append({op.kind, QString::fromStdU16String(op.text)});
    return out;
}

// Sliding edits to word boundaries can empty an equality and leave two edits of a kind side by
// side; the reader gets them as one.
void joinNeighbours(Ops<char16_t>& diffs) {
    Ops<char16_t> out;
    out.reserve(diffs.size());
    for (auto& op : diffs) {
        if (op.text.empty()) continue;
        if (!out.empty() && out.back().kind == op.kind)
            out.back().text += op.text;
        else
            out.push_back(std::move(op));
    }
    diffs = std::move(out);
}

// The search may still end an equality between the two halves of a character; the half is then
// handed to the edits beside it, so every chunk holds whole characters.
void keepSurrogatesWhole(Ops<char16_t>& diffs) {
    const size_t n = diffs.size();
    for (size_t i = 0; i < n; ++i) {
        std::u16string& text = diffs[i].text;
        if (diffs[i].kind != kEqual || text.empty()) continue;
        if (isHighSurrogate(text.back()) && i + 1 < n && diffs[i + 1].kind != kEqual) {
            const char16_t high = text.back();
            text.pop_back();
            for (size_t j = i + 1; j < n && diffs[j].kind != kEqual; ++j) diffs[j].text.insert(0, 1, high);
        }
        if (!text.empty() && isLowSurrogate(text.front()) && i > 0 && diffs[i - 1].kind != kEqual) {
            const char16_t low = text.front();
            text.erase(0, 1);
            for (size_t j = i; j-- > 0 && diffs[j].kind != kEqual;) diffs[j].text += low;
        }
    }
}

std::u16string_view viewOf(const QString& s) {
    return {reinterpret_cast<const char16_t*>(s.utf16()), size_t(s.size())};
}

QList<DiffChunk> diffPair(const std::pair<QString, QString>& texts) {
    return diffTexts(texts.first, texts.second);
}

}  // namespace

QList<DiffChunk> diffTexts(const QString& before, const QString& after, std::chrono::milliseconds limit) {
    const Deadline deadline(limit);
    Ops<char16_t> ops = diffMain<char16_t>(viewOf(before), viewOf(after), deadline, true);
    semanticOps(ops);
    keepSurrogatesWhole(ops);
    joinNeighbours(ops);
    return toChunks(ops);
}

bool diffInBackground(const QString& before, const QString& after) {
    return before.size() + after.size() > 20000;
}

QCoro::Task<QList<DiffChunk>> computeDiff(QString before, QString after) {
    const bool background = diffInBackground(before, after);
    std::pair<QString, QString> texts{std::move(before), std::move(after)};
    QFuture<QList<DiffChunk>> done = runHeavy(&diffPair, std::move(texts), background);
    co_return co_await done;
}

void cleanupMerge(QList<DiffChunk>& diffs) {
    Ops<char16_t> ops = toOps(diffs);
    if (!ops.empty()) mergeOps<char16_t>(ops);
    diffs = toChunks(ops);
}

void cleanupSemantic(QList<DiffChunk>& diffs) {
    Ops<char16_t> ops = toOps(diffs);
    semanticOps(ops);
    diffs = toChunks(ops);
}

QString diffSummaryText(const QList<DiffChunk>& chunks) {
    qsizetype inserted = 0, removed = 0;
    bool changed = false;
    for (const DiffChunk& c : chunks) {
        if (c.kind == kInserted) inserted += c.text.size();
        if (c.kind == kRemoved) removed += c.text.size();
        changed = changed || c.kind != kEqual;
    }
    if (!changed) return QStringLiteral("Bu sürümde metinsel bir değişiklik yok.");
    return QStringLiteral("+%1 karakter eklendi · \u2212%2 karakter çıkarıldı").arg(inserted).arg(removed);
}

QList<DiffChunk> shortenUnchanged(const QList<DiffChunk>& chunks) {
    constexpr qsizetype kLongest = 360;
    constexpr qsizetype kContext = 140;
    const QString ellipsis = QStringLiteral("…");
    QList<DiffChunk> out;
    out.reserve(chunks.size());
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        const DiffChunk& c = chunks[i];
        if (c.kind != kEqual || c.text.size() <= kLongest) {
            out.append(c);
            continue;
        }
        const bool first = i == 0;
        const bool last = i == chunks.size() - 1;
        QString text;
        if (first && last)
            text = ellipsis;
        else if (first)
            text = ellipsis + c.text.right(kContext);
        else if (last)
            text = c.text.left(kContext) + ellipsis;
        else
            text = c.text.left(kContext) + QStringLiteral("\n\n[ … değişmeyen metin … ]\n\n") +
                   c.text.right(kContext);
        out.append({kEqual, text});
    }
    return out;
}

}  // namespace davo
