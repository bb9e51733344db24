#include "ui/kit/home_card.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "utils/turkish_text.h"

namespace davo {

SectionHeader::SectionHeader(const QString& title, QWidget* parent) : QLabel(turkishUpper(title), parent) {
    setRelativeFont(this, {1.05, QFont::Bold, false, 0.8});
    setContentsMargins(4, 12, 4, 6);
    setRole(this, "primaryText");
}

void SectionHeader::setTitle(const QString& title) {
    setText(turkishUpper(title));
}

QFrame* homeCard(QWidget* parent, const QString& key) {
    return kit::card(parent, key);
}

namespace home_card {

// Without a colour the text takes the palette's.
QLabel* boldText(QWidget* parent, const QString& text, const QColor& color) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    if (color.isValid()) l->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    return l;
}

// A tinted card with a row inside.
QFrame* tintedCard(QWidget* parent, const QString& key, const QColor& background) {
    auto* card = new QFrame(parent);
    card->setObjectName(key);
    card->setAttribute(Qt::WA_StyledBackground);
    // Styled by a property, not by the key: a key is free text (a notice's id may hold a blank, a
    // dot, a colon or a Turkish letter), which a selector cannot name.
    card->setProperty("tintedCard", true);
    card->setStyleSheet(QStringLiteral("QFrame[tintedCard=\"true\"] { background: %1; border-radius: 12px; }")
                            .arg(background.name()));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    return card;
}

// A panel that is one card: the card fills it.
QFrame* fillWithCard(QWidget* panel) {
    auto* outer = new QVBoxLayout(panel);
    outer->setContentsMargins(0, 0, 0, 0);
    QFrame* card = homeCard(panel);
    outer->addWidget(card);
    return card;
}

}  // namespace home_card

}  // namespace davo
