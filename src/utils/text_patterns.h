#pragma once

#include <QRegularExpression>
#include <QString>

namespace davo {

// White-space characters, Unicode spaces and line separators included, for use inside
// QRegularExpression patterns. PCRE's \s without Unicode properties would miss the no-break and
// the wide spaces that pasted texts carry.
inline QString whiteSpaceChars() {
    return QStringLiteral(
        "\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}"
        "\\x{FEFF}");
}
// One such character.
inline QString whiteSpaceClass() {
    return QChar('[') + whiteSpaceChars() + QChar(']');
}

// The text with every such character removed.
inline QString withoutWhiteSpace(const QString& text) {
    static const QRegularExpression blank(whiteSpaceClass());
    return QString(text).remove(blank);
}

}  // namespace davo
