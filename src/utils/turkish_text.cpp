#include "utils/turkish_text.h"

#include <QRegularExpression>

namespace davo {

QString turkishLower(const QString& text) {
    QString s = text;
    s.replace(QChar(0x0130), QChar('i'));
    s.replace(QChar('I'), QChar(0x0131));
    return s.toLower();
}

QString turkishUpper(const QString& text) {
    QString s = text;
    s.replace(QChar('i'), QChar(0x0130));
    s.replace(QChar(0x0131), QChar('I'));
    return s.toUpper();
}

QString searchLower(const QString& text) {
    return turkishLower(text).replace(QChar(0x0131), QChar('i'));
}

QString foldSearch(const QString& text) {
    static const QString from = QStringLiteral("ıüöşçğâîû");
    static const QString to = QStringLiteral("iuoscgaiu");
    // Any run of characters that are neither letters nor digits in any script.
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"),
                                               QRegularExpression::UseUnicodePropertiesOption);
    QString s = turkishLower(text);
    for (qsizetype i = 0; i < from.size(); ++i) s.replace(from[i], to[i]);
    s.replace(separators, QStringLiteral(" "));
    return s.trimmed();
}

}  // namespace davo
