#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>

namespace davo {

// Counts, for any token, how often it occurs inside the words of each of many texts.
//
// Layout: every distinct word is stored once in `chars`, each followed by a line feed, in order
// of first appearance; `wordStarts[w]` is where word w begins (one closing entry more). Each word
// has postings `text * 16 + n` (n = occurrences of the word in that text, capped at 15), grouped
// by word in `postings` from `postingStarts[w]`, ascending by text. A token is found by one scan
// over the distinct words; postings turn word hits into per-text counts.
class SubstringIndex {
public:
    SubstringIndex();  // the empty index

    static SubstringIndex build(int n, const std::function<QString(int)>& textOf);
    static bool isWhiteSpace(char16_t c);

    int textCount() const { return textCount_; }
    const QVector<char16_t>& chars() const { return chars_; }
    const QVector<qint32>& wordStarts() const { return wordStarts_; }
    const QVector<qint32>& postingStarts() const { return postingStarts_; }
    const QVector<quint32>& postings() const { return postings_; }

    // Per-text occurrence counts of the token (saturating at 255). The 16 tokens used last are
    // kept, so a query that grows letter by letter does not count the same token again.
    QByteArray counts(const QString& token) const;
    bool isCached(const QString& token) const;

private:
    struct CountCache {
        QList<std::pair<QString, QByteArray>> entries;  // oldest first
    };
    int textCount_ = 0;
    QVector<char16_t> chars_;
    QVector<qint32> wordStarts_;
    QVector<qint32> postingStarts_;
    QVector<quint32> postings_;
    // Shared by copies of one index; the index itself is never changed after it is built.
    std::shared_ptr<CountCache> cache_;
    // How often each code unit occurs in `chars`: a token is looked for by its rarest unit.
    QHash<char16_t, qint32> unitCounts_;
};

}  // namespace davo
