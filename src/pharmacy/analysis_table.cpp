/*
 * Formats counts and filters table rows by text folded beforehand, so a changed query needs no
 * refolding of the rows.
 */
#include "pharmacy/analysis_table.h"

#include <cmath>

#include "utils/turkish_text.h"

namespace davo {

QString countText(double count) {
    // NaN and infinity give "0", since llround has no defined result for them.
    return QString::number(std::isfinite(count) ? qint64(std::llround(count)) : 0);
}

QList<QString> foldedRowTexts(const QList<AnalysisRow>& rows) {
    QList<QString> out;
    out.reserve(rows.size());
    for (const AnalysisRow& r : rows) out << foldSearch(r.title + QLatin1Char(' ') + r.subtitle);
    return out;
}

QList<int> matchingRows(const QList<QString>& folded, const QString& foldedQuery) {
    QList<int> out;
    out.reserve(folded.size());
    for (int i = 0; i < folded.size(); ++i)
        if (foldedQuery.isEmpty() || folded[i].contains(foldedQuery)) out << i;
    return out;
}

}  // namespace davo
