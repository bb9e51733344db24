#include "kb/substring_index.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <unordered_map>
#include <vector>

#include "utils/parallel_ranges.h"

namespace davo {

namespace {
constexpr int kCacheSize = 16;
constexpr char16_t kTerminator = 10;

// The words and postings of one run of texts, word numbers local to the run. Each word's postings
// are kept in a list of their own as the texts are read, in ascending text order, so nothing has
// to be regrouped afterwards.
struct IndexPart {
    QVector<char16_t> chars;
    QVector<qint32> starts;  // one closing entry more once the run is read
    QVector<quint32> hashes;
    // Per word: its postings, and the last text that had it (-1 for none), side by side so that
    // a word met again touches one place.
    struct WordPostings {
        qint32 lastText = -1;
        std::vector<quint32> list;
    };
    std::vector<WordPostings> postings;
};

// A word table with open addressing over the words of `chars`, numbered from 1 (0 = empty slot).
class WordTable {
public:
    WordTable() : table_(2048, 0) {}

    // The number of the word [u, u + len) with hash h, or -1 with `slot` left where it goes.
    qint32 find(const char16_t* u, int len, quint32 h, const QVector<char16_t>& chars,
                const QVector<qint32>& starts, const QVector<quint32>& hashes, int& slot) const {
        const int mask = table_.size() - 1;
        slot = static_cast<int>(spread(h) & static_cast<quint32>(mask));
        while (table_[slot] != 0) {
            const qint32 w = table_[slot] - 1;
            if (hashes[w] == h) {
                const int s = starts[w];
                if (s + len < chars.size() && chars[s + len] == kTerminator &&
                    std::equal(u, u + len, chars.constData() + s))
                    return w;
            }
            slot = (slot + 1) & mask;
        }
        return -1;
    }
    // Puts word `number` at `slot` (from find) and grows the table when half full.
    void insert(int slot, qint32 number, const QVector<quint32>& hashes) {
        table_[slot] = number + 1;
        if (2 * (number + 1) > table_.size()) {
            QVector<qint32> bigger(table_.size() * 2, 0);
            const int mask = bigger.size() - 1;
            for (qint32 w = 0; w <= number; ++w) {
                int s = static_cast<int>(spread(hashes[w]) & static_cast<quint32>(mask));
                while (bigger[s] != 0) s = (s + 1) & mask;
                bigger[s] = w + 1;
            }
            table_.swap(bigger);
        }
    }

private:
    // Words that differ only in their last letters have neighbouring hashes; taken as they are,
    // they would fill runs of neighbouring slots and every look-up would walk the run.
    static quint32 spread(quint32 h) {
        h ^= h >> 15;
        h *= 0x2C1B3C6Du;
        h ^= h >> 12;
        return h;
    }
    QVector<qint32> table_;
};

void appendUnits(QVector<char16_t>& to, const char16_t* from, qsizetype n) {
    const qsizetype at = to.size();
    if (to.capacity() < at + n) to.reserve(std::max(2 * to.capacity(), at + n));
    to.resize(at + n);
    std::copy_n(from, n, to.data() + at);
}

IndexPart buildPart(int begin, int end, const std::function<QString(int)>& textOf) {
    IndexPart part;
    QVector<char16_t>& chars = part.chars;
    QVector<qint32>& starts = part.starts;
    QVector<quint32>& hashes = part.hashes;
    std::vector<IndexPart::WordPostings>& postings = part.postings;
    chars.reserve(4096);
    starts.reserve(1024);
    hashes.reserve(1024);
    postings.reserve(1024);
    WordTable table;

    for (int k = begin; k < end; ++k) {
        const QString text = textOf(k);
        const char16_t* u = reinterpret_cast<const char16_t*>(text.utf16());
        const int len = text.size();
        int i = 0;
        while (i < len) {
            while (i < len && SubstringIndex::isWhiteSpace(u[i])) ++i;
            if (i >= len) break;
            const int wordBegin = i;
            quint32 h = 0;
            while (i < len && !SubstringIndex::isWhiteSpace(u[i])) {
                h = (h * 31 + u[i]) & 0x3FFFFFFF;
                ++i;
            }
            int slot = 0;
            qint32 word = table.find(u + wordBegin, i - wordBegin, h, chars, starts, hashes, slot);
            if (word < 0) {
                word = static_cast<qint32>(starts.size());
                starts.append(static_cast<qint32>(chars.size()));
                appendUnits(chars, u + wordBegin, i - wordBegin);
                chars.append(kTerminator);
                hashes.append(h);
                postings.emplace_back();
                table.insert(slot, word, hashes);
            }
            IndexPart::WordPostings& w = postings[static_cast<size_t>(word)];
            if (w.lastText == k) {
                quint32& p = w.list.back();
                if ((p & 15u) < 15u) ++p;
            } else {
                w.lastText = k;
                w.list.push_back(static_cast<quint32>(k) * 16u + 1u);
            }
        }
    }
    starts.append(static_cast<qint32>(chars.size()));
    return part;
}

// The words and postings of all texts, as the index keeps them.
struct MergedParts {
    QVector<char16_t> chars;
    QVector<qint32> starts;  // one closing entry more
    QVector<qint32> postingStarts;
    QVector<quint32> postings;
};

// Joins parts made over consecutive runs of texts, in order: the words keep their order of first
// appearance and each word's postings stay ascending, exactly as one pass over all texts gives.
// The words are joined on one thread; the postings are copied into place by one thread per part,
// and each part's lists are dropped as soon as they are copied.
MergedParts mergeParts(std::vector<IndexPart>& parts) {
    MergedParts all;
    QVector<quint32> hashes;
    all.chars.reserve(parts.front().chars.size() * 2);
    WordTable table;
    std::vector<std::vector<qint32>> global(parts.size());  // local word -> merged word
    std::vector<qint64> counts;
    // Where each part's postings of a word go, relative to the word's first posting.
    std::vector<std::vector<qint64>> offsets(parts.size());
    for (size_t p = 0; p < parts.size(); ++p) {
        const IndexPart& part = parts[p];
        const int words = static_cast<int>(part.starts.size()) - 1;
        global[p].resize(static_cast<size_t>(words));
        offsets[p].resize(static_cast<size_t>(words));
        for (int w = 0; w < words; ++w) {
            const char16_t* u = part.chars.constData() + part.starts[w];
            const int len = part.starts[w + 1] - part.starts[w] - 1;
            int slot = 0;
            qint32 g = table.find(u, len, part.hashes[w], all.chars, all.starts, hashes, slot);
            if (g < 0) {
                g = static_cast<qint32>(all.starts.size());
                all.starts.append(static_cast<qint32>(all.chars.size()));
                appendUnits(all.chars, u, len + 1);  // with its terminator
                hashes.append(part.hashes[w]);
                counts.push_back(0);
                table.insert(slot, g, hashes);
            }
            global[p][static_cast<size_t>(w)] = g;
            offsets[p][static_cast<size_t>(w)] = counts[static_cast<size_t>(g)];
            counts[static_cast<size_t>(g)] +=
                static_cast<qint64>(part.postings[static_cast<size_t>(w)].list.size());
        }
    }
    const int words = static_cast<int>(all.starts.size());
    all.starts.append(static_cast<qint32>(all.chars.size()));
    all.postingStarts = QVector<qint32>(words + 1, 0);
    for (int w = 0; w < words; ++w)
        all.postingStarts[w + 1] = all.postingStarts[w] + static_cast<qint32>(counts[static_cast<size_t>(w)]);
    all.postings = QVector<quint32>(all.postingStarts[words]);
    quint32* out = all.postings.data();
    const qint32* firsts = all.postingStarts.constData();
    forEachRange(0, static_cast<int>(parts.size()), static_cast<int>(parts.size()), [&](int p, int, int) {
        IndexPart& part = parts[static_cast<size_t>(p)];
        for (size_t w = 0; w < part.postings.size(); ++w) {
            std::vector<quint32>& list = part.postings[w].list;
            std::copy(list.begin(), list.end(),
                      out + firsts[global[static_cast<size_t>(p)][w]] + offsets[static_cast<size_t>(p)][w]);
            std::vector<quint32>().swap(list);
        }
        part = IndexPart();
    });
    return all;
}
}  // namespace

SubstringIndex::SubstringIndex()
    : wordStarts_{0}, postingStarts_{0}, cache_(std::make_shared<CountCache>()) {}

SubstringIndex SubstringIndex::build(int n, const std::function<QString(int)>& textOf, int threads) {
    SubstringIndex index;
    index.textCount_ = n;
    // Runs of texts are read on their own threads and joined in order; small sets go in one.
    if (threads <= 0) threads = n < 512 ? 1 : threadsFor(n, 256);
    std::vector<IndexPart> parts(static_cast<size_t>(std::clamp(threads, 1, std::max(1, n))));
    forEachRange(0, n, static_cast<int>(parts.size()), [&](int p, int begin, int end) {
        parts[static_cast<size_t>(p)] = buildPart(begin, end, textOf);
    });
    MergedParts all = mergeParts(parts);
    QVector<char16_t>& chars = all.chars;
    const QVector<qint32>& starts = all.starts;
    const int words = static_cast<int>(starts.size()) - 1;
    chars.squeeze();
    {
        std::vector<qint32> histogram(65536, 0);
        for (char16_t u : chars) ++histogram[u];
        for (int u = 0; u < 65536; ++u)
            if (histogram[static_cast<size_t>(u)] > 0)
                index.unitCounts_.insert(static_cast<char16_t>(u), histogram[static_cast<size_t>(u)]);
    }
    {
        std::vector<std::pair<quint64, qint32>> runs;
        runs.reserve(static_cast<size_t>(chars.size()));
        const char16_t* c = chars.constData();
        for (qint32 w = 0; w < words; ++w) {
            for (qint32 i = starts[w]; i + 3 < starts[w + 1]; ++i)
                runs.emplace_back((quint64{c[i]} << 32) | (quint64{c[i + 1]} << 16) | quint64{c[i + 2]}, w);
        }
        std::sort(runs.begin(), runs.end());
        runs.erase(std::unique(runs.begin(), runs.end()), runs.end());
        runs.shrink_to_fit();
        index.trigrams_ = std::move(runs);
    }
    index.chars_ = std::move(chars);
    index.wordStarts_ = std::move(all.starts);
    index.postingStarts_ = std::move(all.postingStarts);
    index.postings_ = std::move(all.postings);
    index.hot_ = index.countHotTokens();
    return index;
}

std::shared_ptr<const SubstringIndex::HotTokens> SubstringIndex::countHotTokens() const {
    // Only a large index has tokens costly enough to be worth keeping.
    if (textCount_ < kHotMinTexts) return nullptr;
    // A token's cost is the postings of the words holding it; the costliest are counted now. The
    // costs of runs of one, two and four code units are summed word by word (each word once per
    // run), those of runs of three read from their sorted list.
    struct Candidate {
        qint64 cost;
        int length;
        quint64 key;  // the code units, 16 bits each, first unit highest
    };
    std::vector<Candidate> costly;
    const qint64 threshold = qint64{kHotCostPerText} * textCount_;
    struct Sum {
        qint64 cost = 0;
        qint32 lastWord = -1;
    };
    std::vector<Sum> singles(65536);
    std::unordered_map<quint64, Sum> pairs, fours;
    pairs.reserve(1 << 14);
    fours.reserve(1 << 16);
    const char16_t* c = chars_.constData();
    const int words = static_cast<int>(wordStarts_.size()) - 1;
    const auto add = [](Sum& sum, qint32 w, qint64 cost) {
        if (sum.lastWord == w) return;
        sum.lastWord = w;
        sum.cost += cost;
    };
    for (qint32 w = 0; w < words; ++w) {
        const qint64 cost = postingStarts_[w + 1] - postingStarts_[w];
        const qint32 end = wordStarts_[w + 1] - 1;  // without the terminator
        for (qint32 i = wordStarts_[w]; i < end; ++i) {
            add(singles[c[i]], w, cost);
            if (i + 2 <= end) add(pairs[(quint64{c[i]} << 16) | quint64{c[i + 1]}], w, cost);
            if (i + 4 <= end)
                add(fours[(quint64{c[i]} << 48) | (quint64{c[i + 1]} << 32) | (quint64{c[i + 2]} << 16) |
                          quint64{c[i + 3]}],
                    w, cost);
        }
    }
    for (size_t u = 0; u < singles.size(); ++u)
        if (singles[u].cost >= threshold) costly.push_back({singles[u].cost, 1, u});
    for (const auto& [key, sum] : pairs)
        if (sum.cost >= threshold) costly.push_back({sum.cost, 2, key});
    for (size_t i = 0; i < trigrams_.size();) {
        size_t j = i;
        qint64 cost = 0;
        for (; j < trigrams_.size() && trigrams_[j].first == trigrams_[i].first; ++j)
            cost += postingStarts_[trigrams_[j].second + 1] - postingStarts_[trigrams_[j].second];
        if (cost >= threshold) costly.push_back({cost, 3, trigrams_[i].first});
        i = j;
    }
    for (const auto& [key, sum] : fours)
        if (sum.cost >= threshold) costly.push_back({sum.cost, 4, key});
    if (costly.empty()) return nullptr;
    std::sort(costly.begin(), costly.end(), [](const Candidate& a, const Candidate& b) {
        if (a.cost != b.cost) return a.cost > b.cost;
        return a.length != b.length ? a.length < b.length : a.key < b.key;
    });
    if (costly.size() > kHotMaxTokens) costly.resize(kHotMaxTokens);
    std::vector<QString> tokens;
    for (const Candidate& k : costly) {
        QString token(k.length, Qt::Uninitialized);
        for (int i = 0; i < k.length; ++i)
            token[i] = QChar(static_cast<char16_t>(k.key >> (16 * (k.length - 1 - i))));
        tokens.push_back(token);
    }

    auto hot = std::make_shared<HotTokens>();
    const int rows = static_cast<int>(costly.size());
    hot->counts.assign(static_cast<size_t>(rows) * static_cast<size_t>(textCount_), 0);
    hot->texts.assign(static_cast<size_t>(rows), 0);
    for (int r = 0; r < rows; ++r) hot->rows.insert(tokens[static_cast<size_t>(r)], r);
    // The rows go costliest first to whichever thread is free, so no thread is left with all the
    // single letters.
    std::atomic<int> next{0};
    forEachRange(0, rows, threadsFor(rows, 4), [&](int, int, int) {
        std::vector<quint32> sums(static_cast<size_t>(textCount_), 0);
        for (int r = next++; r < rows; r = next++) {
            std::fill(sums.begin(), sums.end(), 0u);
            for (const auto& [w, n] : wordsWith(tokens[static_cast<size_t>(r)]))
                for (qint32 p = postingStarts_[w]; p < postingStarts_[w + 1]; ++p)
                    sums[postings_[p] >> 4] += n * (postings_[p] & 15u);
            quint8* row = hot->counts.data() + static_cast<size_t>(r) * static_cast<size_t>(textCount_);
            qint64 texts = 0;
            for (int t = 0; t < textCount_; ++t) {
                row[t] = static_cast<quint8>(std::min<quint32>(255u, sums[static_cast<size_t>(t)]));
                texts += row[t] != 0 ? 1 : 0;
            }
            hot->texts[static_cast<size_t>(r)] = texts;
        }
    });
    return hot;
}

const quint8* SubstringIndex::hotRow(const QString& token, qint64* texts) const {
    if (!hot_ || token.isEmpty() || token.size() > 4) return nullptr;
    const auto it = hot_->rows.constFind(token);
    if (it == hot_->rows.constEnd()) return nullptr;
    *texts = hot_->texts[static_cast<size_t>(*it)];
    return hot_->counts.data() + static_cast<size_t>(*it) * static_cast<size_t>(textCount_);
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

std::vector<std::pair<qint32, quint32>> SubstringIndex::wordsByScan(const QString& token) const {
    std::vector<std::pair<qint32, quint32>> out;
    const int tlen = static_cast<int>(token.size());
    if (tlen == 0 || chars_.size() < tlen) return out;
    const char16_t* t = reinterpret_cast<const char16_t*>(token.utf16());
    const char16_t* c = chars_.constData();
    const int words = static_cast<int>(wordStarts_.size()) - 1;
    int anchor = 0;
    qint32 anchorCount = std::numeric_limits<qint32>::max();
    for (int j = 0; j < tlen; ++j) {
        const qint32 n = unitCounts_.value(t[j], 0);
        if (n < anchorCount) {
            anchorCount = n;
            anchor = j;
        }
    }
    if (anchorCount == 0) return out;
    const QStringView haystack(c, chars_.size());
    const QChar anchorUnit(t[anchor]);
    const qsizetype size = chars_.size();
    qsizetype nextAllowed = 0;
    for (qsizetype found = haystack.indexOf(anchorUnit, anchor); found >= 0;
         found = haystack.indexOf(anchorUnit, found + 1)) {
        const qsizetype start = found - anchor;
        if (start < nextAllowed) continue;
        if (start + tlen > size) break;
        if (!std::equal(t, t + tlen, c + start)) continue;
        const int d = static_cast<int>(start);
        if (out.empty() || d >= wordStarts_[out.back().first + 1]) {
            const auto from = wordStarts_.constBegin() + (out.empty() ? 0 : out.back().first + 1);
            const auto it = std::upper_bound(from, wordStarts_.constBegin() + words, d);
            out.emplace_back(static_cast<qint32>(it - wordStarts_.constBegin()) - 1, 0u);
        }
        ++out.back().second;
        nextAllowed = start + tlen;
    }
    return out;
}

std::vector<std::pair<qint32, quint32>> SubstringIndex::wordsWith(const QString& token) const {
    const qsizetype tlen = token.size();
    if (tlen < 3) return wordsByScan(token);
    const char16_t* t = reinterpret_cast<const char16_t*>(token.utf16());
    // The run of three with the fewest words narrows the words to compare.
    using Run = std::pair<quint64, qint32>;
    const auto byKey = [](const Run& a, const Run& b) { return a.first < b.first; };
    std::pair<std::vector<Run>::const_iterator, std::vector<Run>::const_iterator> best{trigrams_.end(),
                                                                                       trigrams_.end()};
    bool first = true;
    for (qsizetype i = 0; i + 3 <= tlen; ++i) {
        const quint64 key = (quint64{t[i]} << 32) | (quint64{t[i + 1]} << 16) | quint64{t[i + 2]};
        const auto range = std::equal_range(trigrams_.begin(), trigrams_.end(), Run{key, 0}, byKey);
        if (first || range.second - range.first < best.second - best.first) best = range;
        first = false;
        if (best.first == best.second) return {};
    }
    std::vector<std::pair<qint32, quint32>> out;
    const char16_t* c = chars_.constData();
    for (auto it = best.first; it != best.second; ++it) {
        const qint32 w = it->second;
        const char16_t* begin = c + wordStarts_[w];
        const char16_t* end = c + wordStarts_[w + 1] - 1;  // without the terminator
        quint32 n = 0;
        for (const char16_t* at = std::search(begin, end, t, t + tlen); at != end;
             at = std::search(at + tlen, end, t, t + tlen))
            ++n;
        if (n > 0) out.emplace_back(w, n);
    }
    return out;
}

std::shared_ptr<const SubstringIndex::TextCounts> SubstringIndex::textsOf(
    const std::vector<std::pair<qint32, quint32>>& words) const {
    std::vector<quint32>& sums = cache_->sums;
    if (sums.size() != static_cast<size_t>(textCount_)) sums.assign(static_cast<size_t>(textCount_), 0);
    const quint32* postings = postings_.constData();
    qint64 cost = 0;
    for (const auto& [w, n] : words) cost += postingStarts_[w + 1] - postingStarts_[w];
    auto out = std::make_shared<TextCounts>();
    if (cost * 16 > textCount_) {
        // Likely many texts: no list of the touched ones, but one pass over all texts that keeps
        // every text with a sum, written without a branch per text.
        for (const auto& [w, n] : words)
            for (const quint32* p = postings + postingStarts_[w]; p != postings + postingStarts_[w + 1]; ++p)
                sums[*p >> 4] += n * (*p & 15u);
        size_t held = 0;
        for (quint32 sum : sums) held += sum != 0 ? 1 : 0;
        out->resize(held + 1);
        std::pair<int, quint32>* into = out->data();
        size_t at = 0;
        for (int t = 0; t < textCount_; ++t) {
            into[at] = {t, sums[static_cast<size_t>(t)]};
            at += sums[static_cast<size_t>(t)] != 0 ? 1 : 0;
        }
        out->pop_back();
        std::fill(sums.begin(), sums.end(), 0u);
        return out;
    }
    std::vector<int> touched;
    for (const auto& [w, n] : words) {
        for (const quint32* p = postings + postingStarts_[w]; p != postings + postingStarts_[w + 1]; ++p) {
            quint32& sum = sums[*p >> 4];
            if (sum == 0) touched.push_back(static_cast<int>(*p >> 4));
            sum += n * (*p & 15u);
        }
    }
    std::sort(touched.begin(), touched.end());
    out->reserve(touched.size());
    for (int t : touched) {
        out->emplace_back(t, sums[static_cast<size_t>(t)]);
        sums[static_cast<size_t>(t)] = 0;
    }
    return out;
}

SubstringIndex::Matches SubstringIndex::matchAll(const QStringList& tokens) const {
    Matches result;
    const size_t tokenCount = static_cast<size_t>(tokens.size());
    if (tokenCount == 0 || textCount_ == 0) return result;
    // Per token, its texts from the cache of recent tokens, its row of counts made ahead, or the
    // words that hold it.
    struct Plan {
        size_t position;
        std::shared_ptr<const TextCounts> texts;
        const quint8* row = nullptr;
        std::vector<std::pair<qint32, quint32>> words;
        qint64 cost = 0;  // postings to visit, or texts that hold the token
    };
    auto& recent = cache_->texts;
    std::vector<Plan> order;
    order.reserve(tokenCount);
    for (size_t i = 0; i < tokenCount; ++i) {
        const QString& token = tokens[static_cast<qsizetype>(i)];
        Plan plan{i, nullptr, nullptr, {}};
        for (int e = 0; e < recent.size(); ++e) {
            if (recent[e].first == token) {
                plan.texts = recent[e].second;
                recent.move(e, recent.size() - 1);
                break;
            }
        }
        if (plan.texts) {
            plan.cost = static_cast<qint64>(plan.texts->size());
        } else if ((plan.row = hotRow(token, &plan.cost)) == nullptr) {
            plan.words = wordsWith(token);
            for (const auto& [w, n] : plan.words) plan.cost += postingStarts_[w + 1] - postingStarts_[w];
        }
        if (plan.cost == 0) return result;
        order.push_back(std::move(plan));
    }
    std::stable_sort(order.begin(), order.end(),
                     [](const Plan& a, const Plan& b) { return a.cost < b.cost; });

    // The rarest token gives the texts in the running.
    std::vector<int> candidates;
    std::vector<quint32> counts;
    Plan& first = order[0];
    if (first.row) {
        // The row says how many texts hold the token: each text is written to the next place and
        // the place moves on only when the text holds it, with no branch per text.
        const size_t held = static_cast<size_t>(first.cost);
        candidates.resize(held + 1);
        counts.assign((held + 1) * tokenCount, 0);
        size_t at = 0;
        for (int t = 0; t < textCount_; ++t) {
            const quint8 n = first.row[t];
            candidates[at] = t;
            counts[at * tokenCount + first.position] = n;
            at += n != 0 ? 1 : 0;
        }
        candidates.resize(held);
        counts.resize(held * tokenCount);
    } else {
        if (!first.texts) {
            first.texts = textsOf(first.words);
            if (recent.size() >= kCacheSize) recent.removeFirst();
            recent.append({tokens[static_cast<qsizetype>(first.position)], first.texts});
        }
        candidates.reserve(first.texts->size());
        counts.assign(first.texts->size() * tokenCount, 0);
        for (size_t i = 0; i < first.texts->size(); ++i) {
            candidates.push_back((*first.texts)[i].first);
            counts[i * tokenCount + first.position] = (*first.texts)[i].second;
        }
    }

    // Each further token only for the texts still in the running: read from its row, looked up
    // in its cached texts, looked up in the postings of its words when the texts in the running
    // are few, or else every posting of its words is read and kept only for the texts in the
    // running.
    const quint32* postings = postings_.constData();
    for (size_t k = 1; k < order.size() && !candidates.empty(); ++k) {
        Plan& plan = order[k];
        // found[i + 1] is the count in candidates[i]; found[0] takes the postings of other texts.
        std::vector<quint32> found(candidates.size() + 1, 0);
        if (plan.row) {
            for (size_t i = 0; i < candidates.size(); ++i) found[i + 1] = plan.row[candidates[i]];
        } else if (plan.texts) {
            const TextCounts& list = *plan.texts;
            auto it = list.begin();
            for (size_t i = 0; i < candidates.size() && it != list.end(); ++i) {
                it = std::lower_bound(
                    it, list.end(), candidates[i],
                    [](const std::pair<int, quint32>& e, int text) { return e.first < text; });
                if (it != list.end() && it->first == candidates[i]) found[i + 1] = it->second;
            }
        } else {
            const double probes =
                static_cast<double>(candidates.size()) * static_cast<double>(plan.words.size()) *
                (2.0 +
                 std::log2(1.0 + static_cast<double>(plan.cost) / static_cast<double>(plan.words.size())));
            if (probes < static_cast<double>(plan.cost)) {
                for (const auto& [w, n] : plan.words) {
                    const quint32* p = postings + postingStarts_[w];
                    const quint32* end = postings + postingStarts_[w + 1];
                    for (size_t i = 0; i < candidates.size() && p != end; ++i) {
                        p = std::lower_bound(p, end, static_cast<quint32>(candidates[i]) << 4);
                        if (p != end && (*p >> 4) == static_cast<quint32>(candidates[i]))
                            found[i + 1] += n * (*p & 15u);
                    }
                }
            } else {
                std::vector<quint32>& slots = cache_->slots;
                if (slots.size() != static_cast<size_t>(textCount_))
                    slots.assign(static_cast<size_t>(textCount_), 0);
                for (size_t i = 0; i < candidates.size(); ++i)
                    slots[static_cast<size_t>(candidates[i])] = static_cast<quint32>(i + 1);
                quint32* into = found.data();
                const quint32* slot = slots.data();
                for (const auto& [w, n] : plan.words)
                    for (const quint32* p = postings + postingStarts_[w];
                         p != postings + postingStarts_[w + 1]; ++p)
                        into[slot[*p >> 4]] += n * (*p & 15u);
                for (int c : candidates) slots[static_cast<size_t>(c)] = 0;
            }
        }
        size_t kept = 0;
        for (size_t i = 0; i < candidates.size(); ++i) {
            if (found[i + 1] == 0) continue;
            candidates[kept] = candidates[i];
            std::copy_n(counts.begin() + static_cast<std::ptrdiff_t>(i * tokenCount), tokenCount,
                        counts.begin() + static_cast<std::ptrdiff_t>(kept * tokenCount));
            counts[kept * tokenCount + plan.position] = found[i + 1];
            ++kept;
        }
        candidates.resize(kept);
        counts.resize(kept * tokenCount);
    }
    result.texts = std::move(candidates);
    result.counts.resize(counts.size());
    for (size_t i = 0; i < counts.size(); ++i)
        result.counts[i] = static_cast<quint8>(std::min<quint32>(255u, counts[i]));
    return result;
}

}  // namespace davo
