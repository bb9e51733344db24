/*
 * Turns styled runs into HTML and leads clicks on its links back to their recognisers. Both halves
 * depend on the same taps list: spansToHtml writes a recogniser's index into the anchor, and
 * tapAnchor reads it back. The list must therefore keep its order for as long as the HTML is
 * shown.
 */
#include "kb/ui/note_rich_text.h"

#include <QColor>
#include <QTextCharFormat>

namespace davo {

namespace {

QString css(const QTextCharFormat& f, bool link) {
    QStringList parts;
    if (f.hasProperty(QTextFormat::FontWeight)) parts << QStringLiteral("font-weight:%1").arg(f.fontWeight());
    if (f.foreground().style() != Qt::NoBrush)
        parts << QStringLiteral("color:%1").arg(f.foreground().color().name());
    if (f.background().style() != Qt::NoBrush)
        parts << QStringLiteral("background-color:%1").arg(f.background().color().name());
    // A link states its decoration even when the format sets none, because rich text underlines
    // anchors by default.
    if (link || f.hasProperty(QTextFormat::TextUnderlineStyle))
        parts << (f.fontUnderline() ? QStringLiteral("text-decoration:underline")
                                    : QStringLiteral("text-decoration:none"));
    return parts.join(QLatin1Char(';'));
}

}  // namespace

QString spansToHtml(const QList<TextSpan>& spans, QList<std::shared_ptr<TapRecognizer>>& taps) {
    QString html;
    for (const TextSpan& span : spans) {
        if (span.text.isEmpty()) continue;
        const QString text = span.text.toHtmlEscaped();
        const QString style = css(span.format, span.recognizer != nullptr);
        if (span.recognizer) {
            // The index is taken before the append: with two recognisers already in the list this
            // anchor is "tap:2". Style and text go in through one arg call, so a "%3" inside the
            // note's text is not taken for a placeholder.
            html +=
                QStringLiteral("<a href=\"tap:%1\" style=\"%2\">%3</a>").arg(taps.size()).arg(style, text);
            taps.append(span.recognizer);
        } else if (!style.isEmpty()) {
            html += QStringLiteral("<span style=\"%1\">%2</span>").arg(style, text);
        } else {
            html += text;
        }
    }
    return html;
}

bool tapAnchor(const QUrl& url, const QList<std::shared_ptr<TapRecognizer>>& taps) {
    if (url.scheme() != QLatin1String("tap")) return false;
    bool ok = false;
    const int index = url.path().toInt(&ok);
    if (!ok || index < 0 || index >= taps.size()) return false;
    taps[index]->tap();
    return true;
}

}  // namespace davo
