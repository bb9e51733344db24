/*
 * Builds a comparison key by trimming, lowering with Turkish rules, then collapsing white space
 * through a pattern compiled once.
 */
#include "utils/import_title.h"

#include <QRegularExpression>

#include "utils/text_patterns.h"
#include "utils/turkish_text.h"

namespace davo {

QString normalizeImportTitle(const QString& text) {
    static const QRegularExpression runs(whiteSpaceClass() + QStringLiteral("+"));
    return turkishLower(text.trimmed()).replace(runs, QStringLiteral(" "));
}

}  // namespace davo
