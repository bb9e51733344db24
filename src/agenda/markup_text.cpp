/*
 * Replaces tags and comments with blanks and squeezes white space, each in one forward pass that
 * copies the stretches between matches.
 */
#include "agenda/markup_text.h"

namespace davo {

QString replaceTags(const QString& text, bool requireContent) {
    qsizetype open = text.indexOf(u'<');
    if (open < 0) return text;
    QString out;
    out.reserve(text.size());
    qsizetype from = 0;
    while (open >= 0) {
        const qsizetype close = text.indexOf(u'>', open + 1);
        if (close < 0) break;
        // Only the search position moves on; `from` stays, so the "<>" is copied along with the
        // next stretch: "a<>b<i>c" becomes "a<>b c".
        if (requireContent && close == open + 1) {
            open = text.indexOf(u'<', open + 1);
            continue;
        }
        out += QStringView(text).mid(from, open - from);
        out += u' ';
        from = close + 1;
        open = text.indexOf(u'<', from);
    }
    out += QStringView(text).mid(from);
    return out;
}

QString replaceComments(const QString& text) {
    qsizetype open = text.indexOf(QLatin1String("<!--"));
    if (open < 0) return text;
    QString out;
    qsizetype from = 0;
    while (open >= 0) {
        // The search starts behind the four opening characters, so the dashes of "<!-->" cannot
        // serve as its own end.
        const qsizetype close = text.indexOf(QLatin1String("-->"), open + 4);
        if (close < 0) break;
        out += QStringView(text).mid(from, open - from);
        out += u' ';
        from = close + 3;
        open = text.indexOf(QLatin1String("<!--"), from);
    }
    out += QStringView(text).mid(from);
    return out;
}

QString collapseWhitespace(const QString& text) {
    // The result is never longer than the input, since each blank written stands for at least one
    // white-space character, so one buffer of that size is enough.
    QString out(text.size(), Qt::Uninitialized);
    QChar* w = out.data();
    QChar* const begin = w;
    bool pendingBlank = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            // A blank is only noted here and written before the next visible character. Leading
            // blanks are not noted and trailing ones are never written: "  a  b " becomes "a b".
            pendingBlank = w != begin;
            continue;
        }
        if (pendingBlank) *w++ = u' ';
        pendingBlank = false;
        *w++ = c;
    }
    out.truncate(w - begin);
    return out;
}

}  // namespace davo
