#include "kb/substring_index.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace davo {

namespace {
constexpr int kCacheSize = 16;
constexpr char16_t kTerminator = 10;
}  // namespace

SubstringIndex::SubstringIndex()
    : wordStarts_{0}, postingStarts_{0}, cache_(std::make_shared<CountCache>()) {}

bool SubstringIndex::isWhiteSpace(char16_t c) {
    return (c >= 9 && c <= 13) || c == 32 || c == 160 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
           c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

SubstringIndex SubstringIndex::build(int n, const std::function<QString(int)>& textOf) {
    SubstringIndex index;
    index.textCount_ = n;
    QVector<char16_t> chars;
    chars.reserve(4096);
    QVector<qint32> starts;
    starts.reserve(1024);
    QVector<quint32> hashes;
    hashes.reserve(1024);
    QVector<qint32> lastText;  // last text that had the word, -1 for none
    lastText.reserve(1024);
    QVector<qint32> lastPosting;  // position of that text's posting in `made`
    lastPosting.reserve(1024);
    QVector<quint32> made;  // postings in order of making
    made.reserve(1024);
    QVector<qint32> madeWord;  // the word of each made posting
    madeWord.reserve(1024);
    QVector<qint32> table(2048, 0);

    auto insertSlot = [&](QVector<qint32>& t, quint32 h, qint32 number) {
        const int mask = t.size() - 1;
        int slot = static_cast<int>(h & static_cast<quint32>(mask));
        while (t[slot] != 0) slot = (slot + 1) & mask;
        t[slot] = number + 1;
    };

    for (int k = 0; k < n; ++k) {
        const QString text = textOf(k);
        const char16_t* u = reinterpret_cast<const char16_t*>(text.utf16());
        const int len = text.size();
        int i = 0;
        while (i < len) {
            while (i < len && isWhiteSpace(u[i])) ++i;
            if (i >= len) break;
            const int begin = i;
            quint32 h = 0;
            while (i < len && !isWhiteSpace(u[i])) {
                h = (h * 31 + u[i]) & 0x3FFFFFFF;
                ++i;
            }
            const int wlen = i - begin;
            // Look the word up.
            const int mask = table.size() - 1;
            int slot = static_cast<int>(h & static_cast<quint32>(mask));
            qint32 word = -1;
            while (table[slot] != 0) {
                const qint32 w = table[slot] - 1;
                if (hashes[w] == h) {
                    const int s = starts[w];
                    if (s + wlen < chars.size() && chars[s + wlen] == kTerminator &&
                        std::equal(u + begin, u + i, chars.constData() + s)) {
                        word = w;
                        break;
                    }
                }
                slot = (slot + 1) & mask;
            }
            if (word < 0) {
                word = static_cast<qint32>(starts.size());
                starts.append(static_cast<qint32>(chars.size()));
                for (int j = begin; j < i; ++j) chars.append(u[j]);
                chars.append(kTerminator);
                hashes.append(h);
                lastText.append(-1);
                lastPosting.append(-1);
                table[slot] = word + 1;
                if (2 * starts.size() > table.size()) {
                    QVector<qint32> bigger(table.size() * 2, 0);
                    for (qint32 w = 0; w < starts.size(); ++w) insertSlot(bigger, hashes[w], w);
                    table.swap(bigger);
                }
            }
            if (lastText[word] == k) {
                quint32& p = made[lastPosting[word]];
                if ((p & 15u) < 15u) ++p;
            } else {
                lastText[word] = k;
                lastPosting[word] = static_cast<qint32>(made.size());
                made.append(static_cast<quint32>(k) * 16u + 1u);
                madeWord.append(word);
            }
        }
    }

    // Group postings by word (counting sort keeps the order of making: ascending text).
    const int words = static_cast<int>(starts.size());
    QVector<qint32> postingStarts(words + 1, 0);
    for (qint32 w : madeWord) ++postingStarts[w + 1];
    for (int w = 0; w < words; ++w) postingStarts[w + 1] += postingStarts[w];
    QVector<quint32> postings(made.size());
    QVector<qint32> fill(postingStarts.begin(), postingStarts.end() - 1);
    for (int p = 0; p < made.size(); ++p) postings[fill[madeWord[p]]++] = made[p];

    starts.append(static_cast<qint32>(chars.size()));
    chars.squeeze();
    {
        std::vector<qint32> histogram(65536, 0);
        for (char16_t u : chars) ++histogram[u];
        for (int u = 0; u < 65536; ++u)
            if (histogram[static_cast<size_t>(u)] > 0)
                index.unitCounts_.insert(static_cast<char16_t>(u), histogram[static_cast<size_t>(u)]);
    }
    index.chars_ = std::move(chars);
    index.wordStarts_ = std::move(starts);
    index.postingStarts_ = std::move(postingStarts);
    index.postings_ = std::move(postings);
    return index;
}

bool SubstringIndex::isCached(const QString& token) const {
    for (const auto& e : cache_->entries)
        if (e.first == token) return true;
    return false;
}

QByteArray SubstringIndex::counts(const QString& token) const {
    auto& entries = cache_->entries;
    for (int i = 0; i < entries.size(); ++i) {
        if (entries[i].first == token) {
            auto entry = entries.takeAt(i);
            entries.append(entry);
            return entries.last().second;
        }
    }
    QByteArray out(textCount_, '\0');
    const int tlen = token.size();
    if (tlen > 0 && chars_.size() >= tlen) {
        const char16_t* t = reinterpret_cast<const char16_t*>(token.utf16());
        const char16_t* c = chars_.constData();
        const int words = static_cast<int>(wordStarts_.size()) - 1;
        // Sums first, saturated once at the end: a common token can touch millions of postings.
        std::vector<quint32> sums(static_cast<size_t>(textCount_), 0);
        bool touched = false;
        int current = -1;
        quint32 occurrences = 0;
        auto flush = [&] {
            if (current < 0 || occurrences == 0) return;
            touched = true;
            const quint32* p = postings_.constData() + postingStarts_[current];
            const quint32* end = postings_.constData() + postingStarts_[current + 1];
            for (; p != end; ++p) sums[*p >> 4] += occurrences * (*p & 15u);
        };
        // Look for the token's rarest code unit with a vectorised scan, then compare around it.
        // Candidates come in ascending order, so taking each one that starts at or after the end
        // of the last match gives the same non-overlapping matches as a left-to-right scan.
        int anchor = 0;
        qint32 anchorCount = std::numeric_limits<qint32>::max();
        for (int j = 0; j < tlen; ++j) {
            const qint32 n = unitCounts_.value(t[j], 0);
            if (n < anchorCount) {
                anchorCount = n;
                anchor = j;
            }
        }
        const QStringView haystack(c, chars_.size());
        const QChar anchorUnit(t[anchor]);
        const qsizetype size = chars_.size();
        qsizetype nextAllowed = 0;
        for (qsizetype found = anchorCount == 0 ? -1 : haystack.indexOf(anchorUnit, anchor); found >= 0;
             found = haystack.indexOf(anchorUnit, found + 1)) {
            const qsizetype start = found - anchor;
            if (start < nextAllowed) continue;
            if (start + tlen > size) break;
            if (!std::equal(t, t + tlen, c + start)) continue;
            const int d = static_cast<int>(start);
            if (current < 0 || d >= wordStarts_[current + 1]) {
                // The word holding d: binary search among the words after the current one.
                const auto from = wordStarts_.constBegin() + (current + 1);
                const auto it = std::upper_bound(from, wordStarts_.constBegin() + words, d);
                flush();
                current = static_cast<int>(it - wordStarts_.constBegin()) - 1;
                occurrences = 0;
            }
            ++occurrences;
            nextAllowed = start + tlen;
        }
        flush();
        if (touched) {
            auto* counts = reinterpret_cast<unsigned char*>(out.data());
            for (int k = 0; k < textCount_; ++k)
                counts[k] = static_cast<unsigned char>(std::min<quint32>(255u, sums[k]));
        }
    }
    if (entries.size() >= kCacheSize) entries.removeFirst();
    entries.append({token, out});
    return out;
}

}  // namespace davo
