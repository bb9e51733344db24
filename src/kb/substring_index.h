#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace davo {

// Counts, for any token, how often it occurs inside the words of each of many texts.
//
// Layout: every distinct word is stored once in `chars`, each followed by a line feed, in order
// of first appearance; `wordStarts[w]` is where word w begins (one closing entry more). The texts
// fall in blocks of kBlockTexts, and the blocks in a few zones; the postings are in one array, zone
// after zone, each word's postings of a zone together and ascending by text, one of 16 bits for
// each text that holds the word: `t * 16 + n`, t the text's place in its block and n the word's
// occurrences in the text (at most 15). A word's runs say where each of its blocks' postings lie.
// A token is found by one scan over the distinct words; postings turn word hits into per-text
// counts.
class SubstringIndex {
public:
    // Texts go in blocks of this many; a posting names its text by its place in the block.
    static constexpr int kBlockTexts = 4096;  // at most 4096: a posting has 12 bits for it
    // Texts a thread reads before it puts their postings in place.
    static constexpr int kBatchTexts = 1024;
    // Zones of blocks in a large index: a word's postings lie together within each zone.
    static constexpr int kZones = 4;

    SubstringIndex();  // the empty index

    // `textOf` is called from several threads at once when `threads` is not 1 (0: chosen by size).
    static SubstringIndex build(int n, const std::function<QString(int)>& textOf, int threads = 0);
    // The same with each text given as a view that stays valid until the thread's next call: into
    // the stored text, or into `scratch`, the calling thread's own buffer, kept from call to call.
    using TextView = std::function<QStringView(int k, QString& scratch)>;
    static SubstringIndex buildFromViews(int n, const TextView& viewOf, int threads = 0);
    static bool isWhiteSpace(char16_t c) {
        return (c >= 9 && c <= 13) || c == 32 || c == 160 || c == 0x1680 || (c >= 0x2000 && c <= 0x200A) ||
               c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
    }

    int textCount() const { return textCount_; }
    const QVector<char16_t>& chars() const { return chars_; }
    const QVector<qint32>& wordStarts() const { return wordStarts_; }
    int wordCount() const { return static_cast<int>(wordStarts_.size()) - 1; }
    // How many texts hold the word, and all postings.
    qint32 postingCount(qint32 word) const { return wordPostings_[static_cast<size_t>(word)]; }
    qint64 postingCount() const { return postingTotal_; }
    // The word's texts, ascending, each with the word's occurrences in it (at most 15).
    std::vector<std::pair<int, int>> postingsOf(qint32 word) const;

    // Tokens of one to four code units whose counting would visit the most postings; their
    // counts are made with the index (see HotTokens).
    int hotTokenCount() const { return hot_ ? static_cast<int>(hot_->rows.size()) : 0; }

    // The counts below saturate here: what reads them needs no more.
    static constexpr quint32 kMaxCount = 15;

    // Per-text occurrence counts of the token (saturating at kMaxCount). The 16 tokens used last are
    // kept, so a query that grows letter by letter does not count the same token again.
    QByteArray counts(const QString& token) const;
    bool isCached(const QString& token) const;

    // The texts that hold every token, ascending, with each token's count in each of them
    // (saturating at kMaxCount), row by row in the order of the tokens: the same numbers counts()
    // gives, found without a full array per token. Tokens are taken rarest first, and each
    // later one is only looked up in the texts still in the running.
    struct Matches {
        std::vector<int> texts;
        std::vector<quint8> counts;  // texts.size() rows of one entry per token
    };
    Matches matchAll(const QStringList& tokens) const;

private:
    // Words holding the token, ascending, each with its non-overlapping occurrences in the word.
    std::vector<std::pair<qint32, quint32>> wordsWith(const QString& token) const;
    std::vector<std::pair<qint32, quint32>> wordsByScan(const QString& token) const;
    // The texts holding any of these words, ascending, with the summed occurrences (capped at
    // kMaxCount).
    using TextCounts = std::vector<std::pair<int, quint32>>;
    std::shared_ptr<const TextCounts> textsOf(const std::vector<std::pair<qint32, quint32>>& words) const;

    // The counts of the costliest short tokens (single code units and runs of two to four found
    // in words whose postings add up to kHotCostPerText per text or more), at most kHotMaxTokens
    // of them, made when a large index is built: a query of a common syllable such as "lar", or a
    // last word of one letter still being typed, then reads one row instead of visiting millions
    // of postings, and a common token beside a rarer one reads only the row's entries of the
    // texts in the running.
    static constexpr int kHotMinTexts = 2048;
    static constexpr int kHotCostPerText = 2;
    static constexpr size_t kHotMaxTokens = 512;
    struct HotTokens {
        QHash<QString, int> rows;
        std::unique_ptr<quint8[]> counts;  // rows of hotRowBytes(): two texts a byte, the even one low
        std::vector<qint64> texts;         // per row, the texts with a count
    };
    // The costliest tokens and, per word, the rows of those it holds; their counts are made from
    // the batches of texts while the index is built (null: none worth it).
    struct HotPlan;
    std::unique_ptr<HotPlan> planHotTokens() const;
    // The token's row of counts made ahead (null when it has none), and how many texts hold it.
    const quint8* hotRow(const QString& token, qint64* texts) const;
    size_t hotRowBytes() const { return (static_cast<size_t>(textCount_) + 1) / 2; }
    static quint8 hotCount(const quint8* row, int text) {
        return static_cast<quint8>((row[text >> 1] >> ((text & 1) * 4)) & 15);
    }

    struct CountCache {
        QList<std::pair<QString, QByteArray>> entries;  // oldest first
        // matchAll's texts of recent tokens, oldest first
        QList<std::pair<QString, std::shared_ptr<const std::vector<std::pair<int, quint32>>>>> texts;
        std::vector<quint8> tally;  // per text, a count capped at kMaxCount; all zero between calls
    };
    // A word's postings in one block: `length` postings from `begin` in `postings_`.
    struct Run {
        quint32 begin;
        quint16 block;
        quint16 length;
    };
    // Asks for the start of the word's postings in each zone at once, so that the reads that follow
    // wait for memory once and not once per zone.
    void prefetchPostings(qint32 word) const {
        const Run* first = runs_.data() + runStarts_[static_cast<size_t>(word)];
        const Run* end = runs_.data() + runStarts_[static_cast<size_t>(word) + 1];
        for (const Run* r = first; r != end; ++r)
            if (r == first || r->begin != r[-1].begin + r[-1].length)
                __builtin_prefetch(postings_.get() + r->begin);
    }
    // Calls f(text, occurrences) for each of the word's postings, in ascending text order.
    template <typename F>
    void forEachPosting(qint32 word, F&& f) const {
        prefetchPostings(word);
        const Run* r = runs_.data() + runStarts_[static_cast<size_t>(word)];
        const Run* end = runs_.data() + runStarts_[static_cast<size_t>(word) + 1];
        for (; r != end; ++r) {
            const int first = r->block * kBlockTexts;
            const quint16* p = postings_.get() + r->begin;
            const quint16* last = p + r->length;
            for (; p != last; ++p) f(first + (*p >> 4), static_cast<quint32>(*p & 15u));
        }
    }
    int textCount_ = 0;
    QVector<char16_t> chars_;
    QVector<qint32> wordStarts_;
    std::vector<qint32> runStarts_;  // per word, where its runs begin; one closing entry more
    std::vector<Run> runs_;
    std::vector<qint32> wordPostings_;  // per word, how many texts hold it
    // Every posting, word after word: `t * 16 + n` with t the text's place in its block.
    std::shared_ptr<quint16[]> postings_;
    qint64 postingTotal_ = 0;
    // Shared by copies of one index; the index itself is never changed after it is built.
    std::shared_ptr<CountCache> cache_;
    // How often each code unit occurs in `chars`: a token is looked for by its rarest unit.
    QHash<char16_t, qint32> unitCounts_;
    // Every run of three code units inside a word, as (u0 << 32 | u1 << 16 | u2, word), sorted
    // and without repeats: a token of three or more units is only compared with the words that
    // hold its rarest run.
    std::vector<std::pair<quint64, qint32>> trigrams_;
    std::shared_ptr<const HotTokens> hot_;
};

}  // namespace davo
