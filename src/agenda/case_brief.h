#pragma once

#include <QString>
#include <optional>

namespace davo {

// How closely a case found by an automatic scan concerns pharmacy. Never stored: a case keeps
// only its "Alaka" text, read afresh wherever the level is needed.
enum class CaseRelevance { relevant, uncertain, unrelated };

// "Eczacılıkla ilgili", "İlgisi şüpheli — kontrol edilmeli",
// "İlgisiz görünüyor (kelime metinde tesadüfen geçiyor)".
QString caseRelevanceLabel(CaseRelevance relevance);
// "CaseRelevance." and the value's name.
QString caseRelevanceName(CaseRelevance relevance);

// The exact labels first; otherwise, lower-cased character by character (both "İ" and "I" give
// "i"): beginning with "ilgisiz" is unrelated, containing "şüpheli" uncertain, containing "ilgili"
// relevant. None for a blank label or one without those words.
std::optional<CaseRelevance> relevanceFromLabel(const QString& label);

// White space folded to single blanks; a text longer than `maxChars` (UTF-16 units) is cut after
// its last sentence end when that lies beyond 40 % of the limit, else at the last blank with "…".
QString briefText(const QString& text, int maxChars = 320);

}  // namespace davo
