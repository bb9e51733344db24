#include "utils/text_pattern.h"

namespace davo {

namespace {

// White space as the dialect means it: ASCII controls, spaces of every script, line and
// paragraph separators and the byte-order mark. Written for use inside a class.
const QString kSpaceSet = QStringLiteral(
    "\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}"
    "\\x{3000}\\x{FEFF}");
const QString kAnyButLineBreak = QStringLiteral("[^\\n\\r\\x{2028}\\x{2029}]");

// The single upper-case form that caseless matching compares; a letter whose upper case is
// longer than one character, or an ASCII letter for a non-ASCII one, keeps its own form.
QChar canonical(QChar c) {
    const QString upper = QString(c).toUpper();
    if (upper.size() != 1) return c;
    if (c.unicode() >= 128 && upper[0].unicode() < 128) return c;
    return upper[0];
}

QString caselessAtom(QChar c) {
    const QChar key = canonical(c);
    QString variants;
    for (QChar candidate : {c, key, c.toLower(), key.toLower()}) {
        if (canonical(candidate) == key && !variants.contains(candidate)) variants += candidate;
    }
    if (variants.size() == 1) return QRegularExpression::escape(variants);
    return QLatin1Char('[') + variants + QLatin1Char(']');
}

}  // namespace

QRegularExpression compileTextPattern(const QString& pattern, PatternCase patternCase) {
    QString out;
    out.reserve(pattern.size() * 2);
    bool inClass = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == QLatin1Char('\\') && i + 1 < pattern.size()) {
            const QChar next = pattern[++i];
            if (next == QLatin1Char('s')) {
                out += inClass ? kSpaceSet : QLatin1Char('[') + kSpaceSet + QLatin1Char(']');
            } else if (next == QLatin1Char('S') && !inClass) {
                out += QStringLiteral("[^") + kSpaceSet + QLatin1Char(']');
            } else {
                out += c;
                out += next;
                // \x{…} and \p{…} carry letters that are not to be widened.
                const bool braced =
                    next == QLatin1Char('x') || next == QLatin1Char('p') || next == QLatin1Char('P');
                if (braced && i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('{')) {
                    while (++i < pattern.size()) {
                        out += pattern[i];
                        if (pattern[i] == QLatin1Char('}')) break;
                    }
                }
            }
        } else if (inClass) {
            if (c == QLatin1Char(']')) inClass = false;
            out += c;
        } else if (c == QLatin1Char('[')) {
            inClass = true;
            out += c;
            // A "]" right after the opening (or after "^") is a member, not the end.
            if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('^')) out += pattern[++i];
            if (i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char(']')) out += pattern[++i];
        } else if (c == QLatin1Char('.')) {
            out += kAnyButLineBreak;
        } else if (c == QLatin1Char('$')) {
            out += QStringLiteral("\\z");
        } else if (c == QLatin1Char('(') && i + 1 < pattern.size() && pattern[i + 1] == QLatin1Char('?')) {
            // (?: (?= (?! — the character after "?" is syntax, not a letter to widen.
            out += c;
            out += pattern[++i];
            if (i + 1 < pattern.size()) out += pattern[++i];
        } else if (patternCase == PatternCase::insensitive && c.isLetter()) {
            out += caselessAtom(c);
        } else {
            out += c;
        }
    }
    QRegularExpression re(out);
    Q_ASSERT_X(re.isValid(), "compileTextPattern", qPrintable(re.errorString()));
    re.optimize();
    return re;
}

}  // namespace davo
