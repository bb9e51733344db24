/*
 * Draws an interaction rule's severity as a tinted chip and its source as a line of at most two
 * rows. The badge composes its text once and takes its colours from the current theme, again after
 * a theme change. The source line keeps its warning and source parts whole as plain text and
 * builds the shown HTML from them. At a resize or theme change it measures that HTML in a scratch
 * document and shortens it from the whole text, so a widened label gets its words back.
 */
#include "clinical/ui/severity_badge.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

#include "drugs/ui/drug_card_kit.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {

constexpr int kMaxLines = 2;

// Takes the colour by value, so the caller's own colour keeps its opacity.
QColor faded(QColor colour, double opacity) {
    colour.setAlphaF(opacity);
    return colour;
}

// Counts the rows after wrapping at the document's text width, not the paragraphs.
int lineCount(QTextDocument& doc) {
    doc.size();  // lays the document out; its blocks have no lines before
    int lines = 0;
    for (QTextBlock b = doc.begin(); b.isValid(); b = b.next())
        if (b.layout()) lines += b.layout()->lineCount();
    return lines;
}

}  // namespace

// ---- badge

SeverityBadge::SeverityBadge(InteractionSeverity severity, std::optional<QString> range, QWidget* parent)
    : QLabel(textFor(severity, range), parent), severity_(severity) {
    setRelativeFont(this, {11.5 / 14.0, QFont::ExtraBold});
    paint();
    whenThemeChanges(this, [this] { paint(); });
    // Maximum makes the size hint the upper limit, so a layout with spare width does not stretch
    // the chip beyond its text.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
}

// The tints are computed from the theme's colour at the time of the call, so the constructor and
// the theme callback both come here.
void SeverityBadge::paint() {
    const QColor c = colourOf(severity_);
    kit::stylePill(this, {c, faded(c, 0.14), faded(c, 0.60), 8, 3, 8, std::nullopt});
}

// An unknown severity returns first, so its range is never shown. Otherwise a non-empty range
// replaces the letter: severity d with "D–X" starts "D–X · ", and with no range or an empty one it
// starts with the letter from severityLetter.
QString SeverityBadge::textFor(InteractionSeverity severity, const std::optional<QString>& range) {
    if (severity == InteractionSeverity::unknown) return QStringLiteral("ŞİDDET NOTTA");
    const QString head = range && !range->isEmpty() ? *range : severityLetter(severity);
    return head + QStringLiteral(" · ") + severityLabel(severity);
}

// The switch has no default, so a compiler can warn about a new severity that has no case. Unknown
// leaves the switch and gets the neutral colour.
QColor SeverityBadge::colourOf(InteractionSeverity severity) {
    const StatusColors& c = currentTheme().status;
    switch (severity) {
        case InteractionSeverity::x:
            return c.danger;
        case InteractionSeverity::d:
            return c.warn;
        case InteractionSeverity::c:
            return c.caution;
        case InteractionSeverity::b:
        case InteractionSeverity::a:
            return c.ok;
        case InteractionSeverity::unknown:
            break;
    }
    return c.neutral;
}

// ---- source line

RuleSourceLine::RuleSourceLine(const InteractionRule& rule, QWidget* parent)
    : QLabel(parent), warning_(warningPart(rule)), source_(sourcePart(rule)) {
    setObjectName(QStringLiteral("rule-source-") + rule.id);
    setRelativeFont(this, {11.5 / 14.0});
    setWordWrap(true);
    setTextFormat(Qt::RichText);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    // The tooltip holds the uncut text, since fit() may drop the end of the visible line.
    setToolTip(fullText());
    setText(html(warning_, source_));
    // The HTML carries colour names, so a new theme needs the text built again, not just a
    // repaint.
    whenThemeChanges(this, [this] { fit(); });
}

QString RuleSourceLine::stampLabel(const QString& stamp) {
    if (stamp == QLatin1String("resmi")) return QStringLiteral("Resmî kaynaktan aktarım");
    if (stamp == QLatin1String("derleme")) return QStringLiteral("Derleme — klinik doğrulama yapılmadı");
    if (stamp == QLatin1String("dogrulanmadi"))
        return QStringLiteral("Doğrulanmadı — kullanmadan önce birincil kaynağa bakın");
    if (stamp == QLatin1String("taslak"))
        return QStringLiteral("Taslak — gözden geçirilmedi, kullanmadan önce doğrulayın");
    return stamp;
}

// An empty stamp counts as a warning. warningPart() and sourcePart() both decide by this test, so
// a stamp appears either in front of the source or after it, never in both places.
bool RuleSourceLine::isWarningStamp(const QString& stamp) {
    return stamp.isEmpty() || stamp == QLatin1String("dogrulanmadi") || stamp == QLatin1String("taslak");
}

QString RuleSourceLine::warningPart(const InteractionRule& rule) {
    const QString stamp = rule.reviewStatus.value_or(QString()).trimmed();
    if (!isWarningStamp(stamp)) return {};
    // The empty stamp has no label to put in capitals, so its word is given here.
    if (stamp.isEmpty()) return QStringLiteral("DAMGASIZ  ");
    // The plain upper-casing of the system, not the Turkish one: "i" becomes "I".
    return stampLabel(stamp).toUpper() + QStringLiteral("  ");
}

QString RuleSourceLine::sourcePart(const InteractionRule& rule) {
    const QString stamp = rule.reviewStatus.value_or(QString()).trimmed();
    QString text = QStringLiteral("Kaynak: ") + rule.source.value_or(QString()).trimmed();
    if (!isWarningStamp(stamp)) text += QStringLiteral(" · ") + stampLabel(stamp);
    return text;
}

QString RuleSourceLine::html(const QString& warning, const QString& source) const {
    const AppTheme& t = currentTheme();
    QString out = QStringLiteral("<div style=\"line-height:130%; color:%1\">").arg(drugMuted().name());
    if (!warning.isEmpty())
        out += QStringLiteral("<span style=\"color:%1; font-weight:900\">%2</span>")
                   .arg(t.scheme.error.name(),
                        warning.toHtmlEscaped().replace(QStringLiteral("  "), QStringLiteral("&nbsp; ")));
    out += source.toHtmlEscaped() + QStringLiteral("</div>");
    return out;
}

// The small fixed width lets a layout squeeze the label below the width its text asks for; fit()
// then cuts the text to match.
QSize RuleSourceLine::minimumSizeHint() const {
    return QSize(40, QLabel::minimumSizeHint().height());
}

void RuleSourceLine::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    fit();
}

// Cuts the line with "…" so that it takes at most two lines at the present width.
void RuleSourceLine::fit() {
    const int width = contentsRect().width();
    // Before the label has a usable width there is nothing to measure against; a later resize
    // event calls fit() again.
    if (width <= 0) return;
    QTextDocument doc;
    doc.setDefaultFont(font());
    // A document has a margin by default, which would narrow the text and wrap it earlier than the
    // label does.
    doc.setDocumentMargin(0);
    doc.setTextWidth(width);
    // Measures the same HTML that would be shown, so the bold warning counts at its real width.
    auto fits = [&](const QString& w, const QString& s) {
        doc.setHtml(html(w, s));
        return lineCount(doc) <= kMaxLines;
    };
    QString shown;
    if (fits(warning_, source_)) {
        shown = html(warning_, source_);
    } else {
        const QString whole = fullText();
        qsizetype lo = 0, hi = whole.size();
        while (lo < hi) {  // the longest start that fits with the ellipsis
            // Rounding up is what ends the loop: with lo 6 and hi 7 the middle is 7, whereas
            // rounding down would give 6 again and again. If 7 of 10 characters fit, the tries are
            // 5, 8, 6 and 7.
            const qsizetype mid = (lo + hi + 1) / 2;
            const QString cut = whole.left(mid) + QStringLiteral("…");
            const QString w = cut.left(warning_.size());
            if (fits(w, cut.mid(w.size())))
                lo = mid;
            else
                hi = mid - 1;
        }
        const QString cut = whole.left(lo) + QStringLiteral("…");
        // Splits the cut text into its two colours again. With a warning of 10 characters and lo
        // 6, the six kept ones stay in the error colour and the ellipsis falls into the muted
        // part; with lo 15 the whole warning stays.
        const QString w = cut.left(std::min(warning_.size(), lo));
        shown = html(w, cut.mid(w.size()));
    }
    // Setting a label's text can start a new layout and so another resize event; skipping an equal
    // text lets that settle.
    if (text() != shown) setText(shown);
}

}  // namespace davo
