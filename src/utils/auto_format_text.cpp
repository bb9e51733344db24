#include "utils/auto_format_text.h"

#include <QRegularExpression>

namespace davo {

namespace {
// White space as the texts' original rules know it, Unicode spaces included; PCRE's \s without
// Unicode properties would miss the no-break and wide spaces.
#define DAVO_WS             \
    "[\\t\\n\\x{0B}\\f\\r " \
    "\\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}]"

const QRegularExpression& sentenceSplit() {
    static const QRegularExpression re(QStringLiteral("(?<=\\.)" DAVO_WS "+(?=[A-ZÇĞİÖŞÜ0-9])"));
    return re;
}

// \w stays ASCII (no Unicode properties), "." also crosses line breaks and \z anchors at the
// very end, not before a final line break.
const QRegularExpression& leadingTerm() {
    static const QRegularExpression re(
        QStringLiteral("^([A-ZÇĞİÖŞÜ0-9][\\wçğıöşüÇĞİÖŞÜ0-9./ \"'“”()%—-]{0,55}?):" DAVO_WS "+(.*)\\z"),
        QRegularExpression::DotMatchesEverythingOption);
    return re;
}
#undef DAVO_WS
}  // namespace

QList<FormattedParagraph> autoFormatParagraphs(const QString& text) {
    QList<FormattedParagraph> paragraphs;
    for (const QString& raw : text.split(sentenceSplit())) {
        const QString piece = raw.trimmed();
        if (piece.isEmpty()) continue;
        const QRegularExpressionMatch m = leadingTerm().match(piece);
        if (m.hasMatch() && !m.captured(2).isEmpty()) {
            paragraphs.append({m.captured(1) + QChar(':'), m.captured(2)});
        } else {
            paragraphs.append({std::nullopt, piece});
        }
    }
    return paragraphs;
}

}  // namespace davo
