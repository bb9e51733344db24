#include "kb/auto_format_text.h"

#include <QRegularExpression>

#include "utils/text_patterns.h"

namespace davo {

namespace {
const QRegularExpression& sentenceSplit() {
    static const QRegularExpression re(QStringLiteral("(?<=\\.)") + whiteSpaceClass() +
                                       QStringLiteral("+(?=[A-ZÇĞİÖŞÜ0-9])"));
    return re;
}

// \w stays ASCII (no Unicode properties), "." also crosses line breaks and \z anchors at the
// very end, not before a final line break.
const QRegularExpression& leadingTerm() {
    static const QRegularExpression re(
        QStringLiteral("^([A-ZÇĞİÖŞÜ0-9][\\wçğıöşüÇĞİÖŞÜ0-9./ \"'“”()%—-]{0,55}?):") + whiteSpaceClass() +
            QStringLiteral("+(.*)\\z"),
        QRegularExpression::DotMatchesEverythingOption);
    return re;
}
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
