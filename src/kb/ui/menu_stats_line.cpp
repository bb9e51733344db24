/*
 * Two small read-only widgets for menu counts: a label that joins the parts into one rich-text
 * line, and a legend that explains the red stripe. Both take their colours from the theme while
 * they are built.
 */
#include "kb/ui/menu_stats_line.h"

#include <QHBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/primitives.h"

namespace davo {

namespace {

const QString kSeparator = QStringLiteral("  ·  ");

}  // namespace

MenuStatsLine::MenuStatsLine(const MenuStats& stats, double pointSize, std::optional<QColor> color,
                             bool showEmpty, std::optional<int> maxLines, QWidget* parent)
    : QLabel(parent) {
    setObjectName("menu-stats-line");
    const QStringList parts = menuStatsParts(stats, showEmpty);
    // The red goes to the last part, so menuStatsParts() has to put the empty menus at the end: of
    // three parts, the one at index 2 turns red and bold.
    const bool redTail = showEmpty && stats.emptyMenus > 0;
    QStringList html;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // The label shows rich text, so signs such as < in a part must be escaped.
        const QString text = parts[i].toHtmlEscaped();
        html << ((redTail && i == parts.size() - 1) ? QStringLiteral("<b style=\"color:%1\">%2</b>")
                                                          .arg(currentTheme().status.danger.name(), text)
                                                    : text);
    }
    setTextFormat(Qt::RichText);
    setText(QStringLiteral("<div style=\"line-height:125%\">%1</div>").arg(html.join(kSeparator)));
    QFont f = font();
    // A size of 12 gives 9 points.
    f.setPointSizeF(pointSize * 0.75);  // the sizes are given in logical pixels
    setFont(f);
    const QColor fg = color.value_or(currentTheme().scheme.outline);
    kit::setTextColor(this, fg);
    // With a line limit the line stays one line and is cut; without one it wraps.
    setWordWrap(!maxLines);
    // Needs the final font, so it comes after setFont(). One line with a spacing of 15 gives a
    // limit of 17 pixels.
    if (maxLines) setMaximumHeight(fontMetrics().lineSpacing() * *maxLines + 2);
}

EmptyMenuLegend::EmptyMenuLegend(QWidget* parent) : QWidget(parent) {
    setObjectName("empty-menu-legend");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 6);
    row->setSpacing(8);
    auto* stripe = new QWidget(this);
    stripe->setFixedSize(5, 14);
    stripe->setAttribute(Qt::WA_StyledBackground);
    stripe->setStyleSheet(QStringLiteral("background: %1;").arg(currentTheme().status.danger.name()));
    auto* text = new QLabel(
        QStringLiteral("Kırmızı şerit: altında hiç içerik olmayan menü (yalnızca yönetici görür)"), this);
    text->setWordWrap(true);
    QFont f = text->font();
    f.setPointSizeF(11.5 * 0.75);
    text->setFont(f);
    kit::setTextColor(text, currentTheme().scheme.outline);
    row->addWidget(stripe, 0, Qt::AlignVCenter);
    // The text takes the remaining width and wraps there, while the stripe keeps its fixed size.
    row->addWidget(text, 1);
}

}  // namespace davo
