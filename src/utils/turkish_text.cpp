#include "utils/turkish_text.h"

#include <QRegularExpression>
#include <array>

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

namespace {

QString searchLowerByRules(const QString& text) {
    return turkishLower(text).replace(QChar(0x0131), QChar('i'));
}

// Below this code unit the search key of a text is made one code unit at a time from a table; a
// text holding anything else (or a surrogate) goes the whole way through the rules.
constexpr char16_t kTableEnd = 0x3000;

// The search key of each code unit on its own, from the rules themselves; 0 where the key is
// not one code unit (none below the end today, but the rules decide, not this table).
const std::array<char16_t, kTableEnd>& searchLowerTable() {
    static const std::array<char16_t, kTableEnd> table = [] {
        std::array<char16_t, kTableEnd> t{};
        for (char16_t u = 1; u < kTableEnd; ++u) {
            if (QChar::isSurrogate(u)) continue;
            const QString key = searchLowerByRules(QString(QChar(u)));
            if (key.size() == 1) t[u] = key.at(0).unicode();
        }
        return t;
    }();
    return table;
}

}  // namespace

QString searchLower(const QString& text) {
    // Keys are made for every note body and title the search reads: one pass through a table
    // instead of four over the whole text. Case mapping of these code units does not depend on
    // their neighbours, so each one maps alone exactly as inside the text.
    const qsizetype n = text.size();
    if (n == 0) return searchLowerByRules(text);
    QString out(n, Qt::Uninitialized);
    if (!searchLowerEachUnit(text, reinterpret_cast<char16_t*>(out.data()))) return searchLowerByRules(text);
    return out;
}

bool searchLowerEachUnit(QStringView text, char16_t* to) {
    const auto& table = searchLowerTable();
    const char16_t* from = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = from[i];
        const char16_t key = u < kTableEnd ? table[u] : char16_t(0);
        if (key == 0 && u != 0) return false;
        to[i] = key;
    }
    return true;
}

namespace {

// Lower-case ASCII letters and digits in words parted by single blanks: what folding gives back
// unchanged. Rule sides and keys are stored folded and folded again where they are compared.
bool isFoldedAlready(const QString& text) {
    bool afterBlank = true;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u' ') {
            if (afterBlank) return false;
            afterBlank = true;
        } else if ((u >= u'a' && u <= u'z') || (u >= u'0' && u <= u'9')) {
            afterBlank = false;
        } else {
            return false;
        }
    }
    return !afterBlank || text.isEmpty();
}

}  // namespace

QString foldSearch(const QString& text) {
    if (isFoldedAlready(text)) return text;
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
