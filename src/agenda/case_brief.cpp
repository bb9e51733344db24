/*
 * Turns a case's relevance level into its label and back, and shortens long text for display. The
 * label is what a case keeps, so relevanceFromLabel must go on recognising what caseRelevanceLabel
 * writes; it also accepts looser wording.
 */
#include "agenda/case_brief.h"

namespace davo {

// The last value leaves the switch and shares the final return, so the function has a result on
// every path.
QString caseRelevanceLabel(CaseRelevance relevance) {
    switch (relevance) {
        case CaseRelevance::relevant:
            return QStringLiteral("Eczacılıkla ilgili");
        case CaseRelevance::uncertain:
            return QStringLiteral("İlgisi şüpheli — kontrol edilmeli");
        case CaseRelevance::unrelated:
            break;
    }
    return QStringLiteral("İlgisiz görünüyor (kelime metinde tesadüfen geçiyor)");
}

QString caseRelevanceName(CaseRelevance relevance) {
    switch (relevance) {
        case CaseRelevance::relevant:
            return QStringLiteral("CaseRelevance.relevant");
        case CaseRelevance::uncertain:
            return QStringLiteral("CaseRelevance.uncertain");
        case CaseRelevance::unrelated:
            break;
    }
    return QStringLiteral("CaseRelevance.unrelated");
}

// The order of the word tests decides mixed labels: one with both "şüpheli" and "ilgili" is
// uncertain, because doubt is tested before relevance.
std::optional<CaseRelevance> relevanceFromLabel(const QString& label) {
    const QString t = label.trimmed();
    if (t.isEmpty()) return std::nullopt;
    for (CaseRelevance r : {CaseRelevance::relevant, CaseRelevance::uncertain, CaseRelevance::unrelated})
        if (t == caseRelevanceLabel(r)) return r;
    // Character by character with the plain rule: "I" and "İ" both give "i". QString::toLower
    // would turn "İ" into "i" and a combining dot, and QChar::toLower leaves it unchanged.
    QString lower = t;
    for (QChar& c : lower) c = c == QChar(0x0130) ? QChar(u'i') : c.toLower();
    if (lower.startsWith(QStringLiteral("ilgisiz"))) return CaseRelevance::unrelated;
    if (lower.contains(QStringLiteral("şüpheli"))) return CaseRelevance::uncertain;
    if (lower.contains(QStringLiteral("ilgili"))) return CaseRelevance::relevant;
    return std::nullopt;
}

QString briefText(const QString& text, int maxChars) {
    const QString folded = text.simplified();
    if (folded.size() <= maxChars) return folded;
    const QString head = folded.left(maxChars);
    qsizetype after = -1;  // just past the blank that follows the last sentence end
    // Starts at the last but one character because the character after the sentence mark is read
    // too.
    for (qsizetype i = head.size() - 2; i >= 0; --i) {
        const QChar c = head.at(i);
        if ((c == u'.' || c == u'!' || c == u'?') && head.at(i + 1).isSpace()) {
            after = i + 2;
            break;
        }
    }
    // With the default 320 the sentence end must lie past 128 characters; an earlier one would
    // leave too little text. The -1 of a text without a sentence end fails here as well.
    if (after > 0.4 * maxChars) return head.left(after).trimmed();
    const qsizetype blank = head.lastIndexOf(QLatin1Char(' '));
    // Without a blank the cut falls inside the word, and the added "…" makes the result one
    // character longer than maxChars.
    const QString cut = blank > 0 ? head.left(blank) : head;
    return cut.trimmed() + QChar(0x2026);
}

}  // namespace davo
