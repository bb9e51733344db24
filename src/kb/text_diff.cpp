#include "kb/text_diff.h"

#include <qcoro/qcorofuture.h>

#include <QChar>
#include <QHash>
#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <iterator>
#include <list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "utils/run_heavy.h"
#include "utils/work_lanes.h"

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
    bool passed() const { return Clock::now() > end_; }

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

// Spins briefly, then yields, until `ready` holds; the other side is running by then.
template <class Ready>
void waitUntil(const Ready& ready) {
    for (int spins = 0; !ready(); ++spins) {
        if (spins < 4096) {
#if defined(__x86_64__) || defined(__i386__)
            __builtin_ia32_pause();
#endif
        } else {
            std::this_thread::yield();
        }
    }
}

// A piece of work handed to a helper thread of the caller's lane while the caller does its own
// part; join() gives its result. Waiting only ever happens on work a helper has already started:
// work no helper has picked up by then is taken back and done by the caller, so a busy lane never
// makes the diff slower than doing it on one thread.
template <class R>
class Forked {
public:
    explicit Forked(std::function<R()> work) : state_(std::make_shared<State>()) {
        state_->work = std::move(work);
        postWork(currentWorkLane(), [state = state_] {
            if (state->take()) state->run();
        });
    }
    Forked(const Forked&) = delete;
    Forked& operator=(const Forked&) = delete;
    ~Forked() {
        if (!joined_) wait();
    }

    R join() {
        wait();
        joined_ = true;
        if (state_->error) std::rethrow_exception(state_->error);
        return std::move(state_->result);
    }

private:
    struct State {
        std::function<R()> work;
        R result{};
        std::exception_ptr error;
        std::atomic<bool> taken{false};
        std::atomic<bool> done{false};
        bool take() { return !taken.exchange(true, std::memory_order_acq_rel); }
        void run() {
            try {
                result = work();
            } catch (...) {
                error = std::current_exception();
            }
            work = nullptr;
            done.store(true, std::memory_order_release);
        }
    };
    void wait() {
        if (state_->take())
            state_->run();
        else
            waitUntil([&] { return state_->done.load(std::memory_order_acquire); });
    }

    std::shared_ptr<State> state_;
    bool joined_ = false;
};

// Where the forward and the reverse walk met, and after how many steps.
struct Split {
    size_t x, y;
    ptrdiff_t steps;
};

// Halves whose split took this many steps are worth a helper thread each.
constexpr ptrdiff_t kForkFromSteps = 192;

template <class C>
Ops<C> bisectSplit(View<C> a, View<C> b, const Split& split, const Deadline& deadline) {
    const size_t x = split.x, y = split.y;
    Ops<C> first;
    Ops<C> second;
    if (split.steps >= kForkFromSteps) {
        Forked<Ops<C>> later(
            [=, &deadline] { return diffMain<C>(a.substr(x), b.substr(y), deadline, false); });
        first = diffMain<C>(a.substr(0, x), b.substr(0, y), deadline, false);
        second = later.join();
    } else {
        first = diffMain<C>(a.substr(0, x), b.substr(0, y), deadline, false);
        second = diffMain<C>(a.substr(x), b.substr(y), deadline, false);
    }
    first.insert(first.end(), std::make_move_iterator(second.begin()), std::make_move_iterator(second.end()));
    return first;
}

// Myers' middle snake: walks forward from the start and backward from the end, one step of each
// in turn, until the paths meet. With an odd difference in length only the forward walk can meet
// the reverse one, otherwise only the reverse walk meets the forward one. The walks stay on one
// thread: run side by side they wait on each other every step, which on a busy machine costs far
// more than it saves. The halves the meeting point splits into are what goes to helper threads.
template <class C, class I>
class MiddleSnake {
public:
    MiddleSnake(View<C> a, View<C> b)
        : n_(I(a.size())),
          m_(I(b.size())),
          maxD_((n_ + m_ + 1) / 2),
          delta_(n_ - m_),
          // Room on both sides for the other walk's diagonal delta - k of any k a step reaches,
          // so a check never needs a range test: unreached diagonals read -1, which never meets.
          offset_(maxD_ + (delta_ < 0 ? -delta_ : delta_) + 2),
          front_(delta_ % 2 != 0) {
        // One buffer per thread, kept between calls: fresh large vectors cost more in page
        // faults than the search itself. The halves are diffed only after the search returns.
        thread_local std::vector<I> scratch;
        thread_local std::vector<char32_t> texts;
        // Diagonals of odd and of even number apart: a step writes one kind and reads the other,
        // each contiguous. Each walk reads one diagonal past its widest step, which stays at -1.
        const I half = offset_ + 2;
        scratch.assign(4 * size_t(half), I(-1));
        I* base = scratch.data();
        v1_[0] = base;
        v1_[1] = base + half;
        v2_[0] = base + 2 * half;
        v2_[1] = base + 3 * half;
        at(v1_, offset_ + 1) = 0;
        at(v2_, offset_ + 1) = 0;
        // Both texts with a mark before and after that matches nothing, so a snake stops at either
        // end of a text without testing the position on every character.
        texts.resize(size_t(n_ + m_ + 4));
        char32_t* t = texts.data();
        t[0] = t[n_ + 1] = kEndOfA;
        std::copy(a.begin(), a.end(), t + 1);
        t[n_ + 2] = t[n_ + m_ + 3] = kEndOfB;
        std::copy(b.begin(), b.end(), t + n_ + 3);
        a_ = t + 1;
        b_ = t + n_ + 3;
    }

    std::optional<Split> find(const Deadline& deadline) {
        for (I d = 0; d < maxD_; ++d) {
            if (deadline.passed()) return std::nullopt;
            if (auto hit = forward(d)) return hit;
            if (auto hit = reverse(d)) return hit;
        }
        return std::nullopt;
    }

private:
    // Values no UTF-16 unit and no line number takes.
    static constexpr char32_t kEndOfA = 0xFFFFFFFE, kEndOfB = 0xFFFFFFFF;

    // One step of one walk. The furthest point on diagonal k comes from the better of its two
    // neighbours of the step before: max(v[k - 1] + 1, v[k + 1]) is the textbook choice without
    // a branch, since the unused neighbour outside the walked range still holds its initial -1.
    // Only the walk that can meet the other (`Checks`) looks at the other's diagonals.
    template <bool Reverse, bool Checks>
    std::optional<Split> step(I d) {
        const char32_t* a = a_;
        const char32_t* b = b_;
        const I n = n_, m = m_, offset = offset_, delta = delta_;
        I* const* v = Reverse ? v2_ : v1_;
        I* cur = v[(d + offset) & 1];
        const I* prev = v[(d + offset + 1) & 1];
        I& kstart = Reverse ? k2start_ : k1start_;
        I& kend = Reverse ? k2end_ : k1end_;
        I end = d - kend;
        I added = 0;
        I k = -d + kstart;
        // Diagonal k is written at out[0]; its neighbours k - 1 and k + 1 are near[0] and near[1];
        // the other walk's diagonal that ends where this one does, delta - k, is at other[0].
        I* out = cur + ((offset + k) >> 1);
        const I* near = prev + ((offset + k - 1) >> 1);
        I* const* otherV = Reverse ? v1_ : v2_;
        const I* other = otherV[(offset + delta - k) & 1] + ((offset + delta - k) >> 1);
        for (; k <= end; k += 2, ++out, ++near, --other) {
            I x = std::max(I(near[0] + 1), near[1]);
            I y = x - k;
            if (x > n) {
                *out = x;
                end -= 2;
                added += 2;
                continue;
            }
            if (y > m) {
                *out = x;
                kstart += 2;
                continue;
            }
            if constexpr (Reverse) {
                while (a[n - x - 1] == b[m - y - 1]) {
                    ++x;
                    ++y;
                }
            } else {
                while (a[x] == b[y]) {
                    ++x;
                    ++y;
                }
            }
            *out = x;
            if constexpr (Checks) {
                const I xOther = *other;
                if constexpr (Reverse) {
                    if (xOther >= n - x) {
                        kend += added;
                        return Split{size_t(xOther), size_t(xOther - (delta - k)), ptrdiff_t(d)};
                    }
                } else {
                    if (x >= n - xOther) {
                        kend += added;
                        return Split{size_t(x), size_t(y), ptrdiff_t(d)};
                    }
                }
            }
        }
        kend += added;
        return std::nullopt;
    }
    static I& at(I* const* v, I kOff) { return v[kOff & 1][kOff >> 1]; }
    std::optional<Split> forward(I d) { return front_ ? step<false, true>(d) : step<false, false>(d); }
    std::optional<Split> reverse(I d) { return front_ ? step<true, false>(d) : step<true, true>(d); }

    I n_, m_, maxD_, delta_, offset_;
    bool front_;
    const char32_t* a_ = nullptr;
    const char32_t* b_ = nullptr;
    I* v1_[2] = {};
    I* v2_[2] = {};
    I k1start_ = 0, k1end_ = 0, k2start_ = 0, k2end_ = 0;
};

template <class C>
Ops<C> bisect(View<C> a, View<C> b, const Deadline& deadline) {
    // 32-bit positions halve the memory the walks go through; texts that long are never diffed.
    const bool narrow = a.size() + b.size() < (size_t(1) << 29);
    const auto split = narrow ? MiddleSnake<C, std::int32_t>(a, b).find(deadline)
                              : MiddleSnake<C, ptrdiff_t>(a, b).find(deadline);
    if (split) return bisectSplit<C>(a, b, *split, deadline);
    // No common path, or no time left to look for one: everything out, everything in.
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

    Ops<C> middle = compute<C>(a, b, deadline, byLines);
    Ops<C> diffs;
    if (head.empty()) {
        diffs = std::move(middle);
    } else {
        diffs.reserve(middle.size() + 2);
        diffs.push_back({kEqual, Str<C>(head)});
        diffs.insert(diffs.end(), std::make_move_iterator(middle.begin()),
                     std::make_move_iterator(middle.end()));
    }
    if (!tail.empty()) diffs.push_back({kEqual, Str<C>(tail)});
    mergeOps<C>(diffs);
    return diffs;
}

// Runs of edits between equalities become one removal and one insertion with their common
// ends moved into the equalities; single edits between equalities slide over them when that
// swallows a neighbour.
template <class C>
void mergeOps(Ops<C>& diffs) {
    // One pass into a fresh list, so long diffs cost no shifting of everything behind an edit.
    diffs.push_back({kEqual, Str<C>()});
    Ops<C> out;
    out.reserve(diffs.size());
    std::vector<Op<C>*> run;
    size_t countRemoved = 0, countInserted = 0;
    Str<C> removed, inserted;
    const size_t last = diffs.size() - 1;
    for (size_t i = 0; i <= last; ++i) {
        Op<C>& op = diffs[i];
        if (i < last && op.text.empty()) continue;
        if (op.kind == kInserted) {
            ++countInserted;
            inserted += op.text;
            run.push_back(&op);
            continue;
        }
        if (op.kind == kRemoved) {
            ++countRemoved;
            removed += op.text;
            run.push_back(&op);
            continue;
        }
        if (countRemoved + countInserted > 1) {
            if (countRemoved != 0 && countInserted != 0) {
                size_t k = commonPrefix<C>(inserted, removed);
                if (k != 0) {
                    // Whatever precedes a run of edits is an equality, or nothing at all.
                    if (!out.empty())
                        out.back().text += inserted.substr(0, k);
                    else
                        out.push_back({kEqual, inserted.substr(0, k)});
                    inserted.erase(0, k);
                    removed.erase(0, k);
                }
                k = commonSuffix<C>(inserted, removed);
                if (k != 0) {
                    op.text = inserted.substr(inserted.size() - k) + op.text;
                    inserted.resize(inserted.size() - k);
                    removed.resize(removed.size() - k);
                }
            }
            if (!removed.empty()) out.push_back({kRemoved, std::move(removed)});
            if (!inserted.empty()) out.push_back({kInserted, std::move(inserted)});
            out.push_back(std::move(op));
        } else if (countRemoved + countInserted == 1) {
            out.push_back(std::move(*run.front()));
            out.push_back(std::move(op));
        } else if (!out.empty() && out.back().kind == kEqual) {
            out.back().text += op.text;
        } else {
            out.push_back(std::move(op));
        }
        run.clear();
        countInserted = countRemoved = 0;
        removed.clear();
        inserted.clear();
    }
    diffs = std::move(out);
    if (!diffs.empty() && diffs.back().text.empty()) diffs.pop_back();

    // "A<ins>BA</ins>C" becomes "<ins>AB</ins>AC"; "A<ins>BC</ins>B" becomes "AB<ins>CB</ins>".
    bool changes = false;
    size_t ptr = 1;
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
    // Splitting an equality inserts a chunk in the middle, so this pass works on a linked list.
    std::list<Op<char16_t>> list(std::make_move_iterator(diffs.begin()),
                                 std::make_move_iterator(diffs.end()));
    using It = std::list<Op<char16_t>>::iterator;
    bool changes = false;
    std::vector<It> equalities;
    std::optional<It> lastEquality;
    size_t inserted1 = 0, removed1 = 0, inserted2 = 0, removed2 = 0;
    It cur = list.begin();
    while (cur != list.end()) {
        if (cur->kind == kEqual) {
            equalities.push_back(cur);
            inserted1 = inserted2;
            removed1 = removed2;
            inserted2 = removed2 = 0;
            lastEquality = cur;
            ++cur;
            continue;
        }
        (cur->kind == kInserted ? inserted2 : removed2) += cur->text.size();
        // An equality no longer than the edits on both of its sides is split into a removal
        // and an insertion, so the reader sees one larger change instead of confetti.
        const size_t length = lastEquality ? (*lastEquality)->text.size() : 0;
        if (lastEquality && length <= std::max(inserted1, removed1) &&
            length <= std::max(inserted2, removed2)) {
            const It at = equalities.back();
            list.insert(at, {kRemoved, at->text});
            at->kind = kInserted;
            equalities.pop_back();
            if (!equalities.empty()) equalities.pop_back();
            inserted1 = removed1 = inserted2 = removed2 = 0;
            lastEquality.reset();
            changes = true;
            if (equalities.empty()) {
                cur = list.begin();
                continue;
            }
            cur = equalities.back();
        }
        ++cur;
    }
    diffs.assign(std::make_move_iterator(list.begin()), std::make_move_iterator(list.end()));
    if (changes) mergeOps<char16_t>(diffs);
    cleanupLossless(diffs);

    // A removal and an insertion that overlap by at least half of one of them: the overlap
    // becomes an equality ("abcxxx" out, "xxxdef" in → "abc" out, "xxx", "def" in).
    size_t ptr = 1;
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
