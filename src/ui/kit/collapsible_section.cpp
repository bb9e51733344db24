#include "ui/kit/collapsible_section.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/screen_page.h"

namespace davo {

CollapsibleSection::CollapsibleSection(const QString& key, const QString& title, const QString& subtitle,
                                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(key);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    // A flat button holding labels, so that the title and subtitle wrap on a narrow screen.
    header_ = new QPushButton(this);
    header_->setObjectName(key + QStringLiteral("-header"));
    header_->setFlat(true);
    header_->setAutoDefault(false);
    header_->setCursor(Qt::PointingHandCursor);
    header_->setAccessibleName(title);
    auto* row = new QHBoxLayout(header_);
    row->setContentsMargins(4, 8, 4, 8);
    row->setSpacing(10);
    chevron_ = new QLabel(header_);
    row->addWidget(chevron_, 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    title_ = new QLabel(title, header_);
    title_->setWordWrap(true);
    QFont font = title_->font();
    font.setWeight(QFont::Bold);
    title_->setFont(font);
    texts->addWidget(title_);
    if (!subtitle.isEmpty()) {
        subtitle_ = new QLabel(subtitle, header_);
        subtitle_->setWordWrap(true);
        setRole(subtitle_, "muted");
        texts->addWidget(subtitle_);
    }
    row->addLayout(texts, 1);
    for (QLabel* label : header_->findChildren<QLabel*>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(header_);

    body_ = new QWidget(this);
    content_ = new QVBoxLayout(body_);
    content_->setContentsMargins(4, 0, 4, 4);
    content_->setSpacing(12);
    body_->setVisible(false);
    column->addWidget(body_);

    connect(header_, &QPushButton::clicked, this, [this] { setExpanded(!expanded_); });
    restyle();
    whenThemeChanges(this, [this] { restyle(); });
}

void CollapsibleSection::setExpanded(bool expanded) {
    expanded_ = expanded;
    body_->setVisible(expanded);
    restyle();
}

void CollapsibleSection::restyle() {
    // The header's labels set its height; the button itself only takes the clicks.
    header_->setMinimumHeight(header_->layout()->sizeHint().height());
    chevron_->setPixmap(
        MaterialIcons::pixmap(expanded_ ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                              currentTheme().scheme.onSurfaceVariant, 22, devicePixelRatioF()));
}

}  // namespace davo
