/*
 * Finds search tokens in a text and cuts the text into formatted runs. highlightSpans takes the
 * merged ranges from highlightRanges and walks them once, switching between base and highlight
 * runs, so the runs joined together give back the whole text. That walk relies on the ranges being
 * sorted and disjoint.
 */
#include "utils/search_text.h"

#include <algorithm>

#include "utils/turkish_text.h"

namespace davo {

QList<TextRange> highlightRanges(const QString& text, const QStringList& tokens) {
    if (tokens.isEmpty() || text.isEmpty()) return {};
    const QString lower = searchLower(text);
    // Offsets found in the folded text are applied to the original, which makes sense only while
    // both have the same length.
    if (lower.size() != text.size()) return {};

    QList<TextRange> found;
    for (const QString& token : tokens) {
        const QString t = searchLower(token);
        if (t.isEmpty()) continue;
        for (qsizetype at = lower.indexOf(t); at >= 0; at = lower.indexOf(t, at + t.size())) {
            found.append({at, at + t.size()});
        }
    }
    if (found.isEmpty()) return {};
    std::stable_sort(found.begin(), found.end(),
                     [](const TextRange& a, const TextRange& b) { return a.first < b.first; });

    QList<TextRange> merged{found.first()};
    for (qsizetype i = 1; i < found.size(); ++i) {
        TextRange& last = merged.last();
        // The comparison with <= also joins touching ranges: 0..2 and 2..4 become 0..4. The
        // maximum keeps a longer range whole when a later one lies inside it: 0..5 and 1..3 stay
        // 0..5.
        if (found[i].first <= last.second) {
            last.second = std::max(last.second, found[i].second);
        } else {
            merged.append(found[i]);
        }
    }
    return merged;
}

QTextCharFormat highlightFormat(const QTextCharFormat& base, const QColor& background) {
    QTextCharFormat format = base;
    format.setBackground(background);
    format.setForeground(Qt::black);
    format.setFontWeight(700);
    return format;
}

QList<TextSpan> highlightSpans(const QString& text, const QStringList& tokens, const QTextCharFormat& base,
                               const QColor& background) {
    const QList<TextRange> ranges = highlightRanges(text, tokens);
    if (ranges.isEmpty()) return {TextSpan{text, base, nullptr, std::nullopt, {}}};
    const QTextCharFormat highlight = highlightFormat(base, background);
    QList<TextSpan> runs;
    qsizetype p = 0;
    for (const auto& [start, end] : ranges) {
        if (start > p) runs.append({text.mid(p, start - p), base, nullptr, std::nullopt, {}});
        runs.append({text.mid(start, end - start), highlight, nullptr, std::nullopt, {}});
        // The next plain run starts where this match ended; a match at the very start or end
        // leaves no empty run beside it.
        p = end;
    }
    if (p < text.size()) runs.append({text.mid(p), base, nullptr, std::nullopt, {}});
    return runs;
}

}  // namespace davo
