#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace davo {

// The words of the knowledge base's titles, by their folded form, for correcting a query that
// found nothing: a word typed without Turkish letters or with a typing error or two.
class SearchVocabulary {
public:
    struct Entry {
        int count = 0;
        QString word;  // the most frequent spelling, Turkish lower case
    };

    SearchVocabulary() = default;
    explicit SearchVocabulary(const QStringList& texts);

    // A known spelling for one word, or none when the word is fine or nothing is close enough.
    std::optional<QString> suggest(const QString& word) const;
    // The query with corrected words, or none when no word changed.
    std::optional<QString> correctQuery(const QString& query) const;
    // Whether any word of the query is long enough to be corrected at all: when none is, no
    // vocabulary needs to be at hand.
    static bool mayCorrect(const QString& query);

    const QHash<QString, Entry>& entries() const { return map_; }
    const QStringList& order() const { return order_; }

private:
    QHash<QString, Entry> map_;
    QStringList order_;  // folds in order of first appearance
};

// Optimal string alignment distance (adjacent swaps cost 1); max + 1 once it is certainly above max.
int searchDistance(const QString& a, const QString& b, int max);

// "A00 Kolera" and the like: code-list titles, kept out of the vocabulary.
bool isCodeTitle(const QString& title);

// Menu titles, then the item titles that are not code titles.
SearchVocabulary buildSearchVocabulary(const QStringList& menuTitles, const QStringList& itemTitles);

}  // namespace davo
