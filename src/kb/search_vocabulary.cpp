/*
 * Learns words from titles and uses them to correct mistyped queries. Texts are lowercased, cut
 * into words of three or more characters and grouped by folded form, each group keeping its
 * commonest spelling and total count. A query word is looked up by its fold first; only when that
 * is unknown are the learned folds compared by edit distance. Once built, the vocabulary is only
 * read by the lookups.
 */
#include "kb/search_vocabulary.h"

#include <QRegularExpression>
#include <algorithm>
#include <vector>

#include "kb/knowledge_search.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

bool isSeparator(char16_t c) {
    return c <= 47 || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 127) ||
           (c >= 0x2000 && c <= 0x206F);
}

// Within these characters, whatever is not a separator is a letter or digit, so the plain scan
// finds the same words as the regular expression. One character outside them sends the whole text
// to the slower path.
bool fastPathChar(char16_t c) {
    static const QString turkish = QStringLiteral("çÇğĞıİöÖşŞüÜâÂîÎûÛ");
    return c < 128 || turkish.contains(QChar(c)) || (c >= 0x2000 && c <= 0x206F);
}

QStringList wordsOf(const QString& lowered) {
    QStringList words;
    const bool fast =
        std::all_of(lowered.begin(), lowered.end(), [](QChar c) { return fastPathChar(c.unicode()); });
    if (fast) {
        int i = 0;
        const int n = lowered.size();
        while (i < n) {
            while (i < n && isSeparator(lowered[i].unicode())) ++i;
            const int begin = i;
            while (i < n && !isSeparator(lowered[i].unicode())) ++i;
            if (i - begin >= 3) words << lowered.mid(begin, i - begin);
        }
        return words;
    }
    static const QRegularExpression re(QStringLiteral("[\\p{L}\\p{N}]{3,}"));
    auto it = re.globalMatch(lowered);
    while (it.hasNext()) words << it.next().captured();
    return words;
}

}  // namespace

SearchVocabulary::SearchVocabulary(const QStringList& texts) {
    // fold -> spelling -> count, spellings in order of first appearance
    QHash<QString, QList<std::pair<QString, int>>> spellings;
    // Remembers the fold of each distinct word, so repeated words are folded once.
    QHash<QString, QString> foldOf;
    for (const QString& text : texts) {
        for (const QString& word : wordsOf(turkishLower(text))) {
            auto f = foldOf.find(word);
            if (f == foldOf.end()) f = foldOf.insert(word, foldSearch(word));
            auto& list = spellings[f.value()];
            // An empty list means the fold is new, so `order_` holds each fold once, by first
            // appearance.
            if (list.isEmpty()) order_ << f.value();
            auto s = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.first == word; });
            if (s == list.end())
                list.append({word, 1});
            else
                ++s->second;
        }
    }
    for (const QString& fold : order_) {
        Entry e;
        int best = 0;
        for (const auto& [spelling, count] : spellings[fold]) {
            e.count += count;
            // The strict comparison lets the spelling seen first win a tie. Spellings counted 2
            // and 3 give a total of 5 and the second spelling.
            if (count > best) {
                best = count;
                e.word = spelling;
            }
        }
        map_.insert(fold, e);
    }
}

// Counts insertions, deletions, replacements and swaps of neighbours, row by row with three rows
// kept. Any result above `max` means only "too far", not an exact distance.
int searchDistance(const QString& a, const QString& b, int max) {
    const int n = a.size(), m = b.size();
    std::vector<int> prev2(m + 1), prev(m + 1), cur(m + 1);
    for (int j = 0; j <= m; ++j) prev[j] = j;
    for (int i = 1; i <= n; ++i) {
        cur[0] = i;
        int rowMin = cur[0];
        for (int j = 1; j <= m; ++j) {
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            int v = std::min({prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + cost});
            // Two swapped neighbours cost one edit instead of two replacements: "abc" and "acb"
            // are 1 apart. This step needs the row before the previous one.
            if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
                v = std::min(v, prev2[j - 2] + 1);
            cur[j] = v;
            rowMin = std::min(rowMin, v);
        }
        // Later rows cannot fall back to `max` or below once a whole row exceeds it, so the rest
        // is skipped.
        if (rowMin > max) return max + 1;
        // After both swaps `prev` is the row just finished, `prev2` the one before it, and `cur`
        // an old row to overwrite.
        std::swap(prev2, prev);
        std::swap(prev, cur);
    }
    return prev[m];
}

namespace {
constexpr int kShortestCorrected = 3;
}

// A cheap check without the vocabulary: it uses the same length limit as suggest, so when it is
// false correctQuery has nothing to change.
bool SearchVocabulary::mayCorrect(const QString& query) {
    for (const QString& w : splitOnWhiteSpace(turkishLower(query.trimmed())))
        if (w.size() >= kShortestCorrected) return true;
    return false;
}

std::optional<QString> SearchVocabulary::suggest(const QString& word) const {
    const QString lw = turkishLower(word);
    if (lw.size() < kShortestCorrected) return std::nullopt;
    const QString f = foldSearch(lw);
    // A known fold ends the search here. The word is either accepted as written or replaced by the
    // commonest spelling of the same fold.
    if (auto it = map_.find(f); it != map_.end()) {
        if (searchLower(it->word) == searchLower(lw)) return std::nullopt;
        return it->word;
    }
    // A fold of seven characters allows two edits, one of six only one, so short words are not
    // turned into unrelated ones.
    const int max = f.size() > 6 ? 2 : 1;
    const Entry* best = nullptr;
    int bestDistance = max + 1;
    int bestCount = 0;
    // Walking `order_` rather than the hash keeps the result repeatable: with equal distance and
    // count, the word learned first stays.
    for (const QString& k : order_) {
        // The distance is at least the difference in length, so such pairs are skipped before the
        // costlier comparison.
        if (std::abs(k.size() - f.size()) > max) continue;
        // The first folded letter must match, so a word mistyped there gets no suggestion from
        // this loop.
        if (k.isEmpty() || f.isEmpty() || k[0] != f[0]) continue;
        const int d = searchDistance(f, k, max);
        if (d > max) continue;
        const Entry& e = *map_.constFind(k);
        if (d < bestDistance || (d == bestDistance && e.count > bestCount)) {
            best = &e;
            bestDistance = d;
            bestCount = e.count;
        }
    }
    if (!best) return std::nullopt;
    return best->word;
}

std::optional<QString> SearchVocabulary::correctQuery(const QString& query) const {
    QStringList words = splitOnWhiteSpace(turkishLower(query.trimmed()));
    bool changed = false;
    for (QString& w : words) {
        if (w.isEmpty()) continue;
        if (auto s = suggest(w); s && *s != w) {
            w = *s;
            changed = true;
        }
    }
    if (!changed) return std::nullopt;
    // A corrected query comes back lowercased and joined by single spaces, including the words
    // that were not changed.
    return words.join(' ');
}

bool isCodeTitle(const QString& title) {
    if (title.size() < 3) return false;
    auto digit = [](QChar c) { return c >= '0' && c <= '9'; };
    // A title such as "A12 x" counts as a code: an ASCII capital followed by two digits, whatever
    // comes after.
    return title[0] >= 'A' && title[0] <= 'Z' && digit(title[1]) && digit(title[2]);
}

SearchVocabulary buildSearchVocabulary(const QStringList& menuTitles, const QStringList& itemTitles) {
    QStringList texts = menuTitles;
    // Only item titles are filtered; menu titles are all learned from, and come first in the order
    // that settles ties.
    for (const QString& t : itemTitles)
        if (!isCodeTitle(t)) texts << t;
    return SearchVocabulary(texts);
}

}  // namespace davo
