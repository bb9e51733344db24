/*
 * Builds small widgets in the look of the current theme: error text, an entry field, a tappable
 * row, and the styling of tappable cards. Colours are read when a widget is built or styled, so a
 * later theme change needs the call again. A card's object name ties its style sheet to it.
 */
#include "clinical/ui/clinical_kit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "drugs/ui/drug_card_kit.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"

namespace davo {

QLabel* errorText(const QString& text, QWidget* parent) {
    QLabel* label = drugText(text, parent, 14, QFont::Bold, currentTheme().scheme.error);
    label->setWordWrap(true);
    return label;
}

QLineEdit* entryField(const QString& key, const QString& icon, QWidget* parent) {
    SearchFieldLook look;
    look.iconSize = 20;
    look.icon = icon;
    QLineEdit* field = listSearchField(key, QString(), parent, look);
    field->setMinimumHeight(40);
    return field;
}

TapCard* listRow(const QString& key, const QString& icon, const QString& title, const QString& subtitle,
                 QWidget* parent, const QString& trailingIcon) {
    const ColorScheme& s = currentTheme().scheme;
    auto* row = new TapCard(parent);
    row->setObjectName(key);
    row->setAccessibleName(title);
    // The rule selects by object name, so it reaches this row and not buttons inside it; key must
    // therefore work as a style sheet id. Hovering changes only the background.
    row->setStyleSheet(QStringLiteral("QPushButton#%1 { text-align: left; border: none; border-radius: 8px; "
                                      "background: transparent; } QPushButton#%1:hover { background: %2; }")
                           .arg(key, s.surfaceContainerHigh.name()));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 6, 10, 6);
    line->setSpacing(12);
    if (!icon.isEmpty()) line->addWidget(drugIcon(icon, s.primary, 20, row), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    QLabel* name = drugText(title, row, 14, QFont::DemiBold);
    name->setWordWrap(true);
    texts->addWidget(name);
    if (!subtitle.isEmpty()) {
        QLabel* sub = kit::mutedText(subtitle, row, QString(), 12.5 / 14.0);
        sub->setObjectName(key + QStringLiteral("-subtitle"));
        texts->addWidget(sub);
    }
    line->addLayout(texts, 1);
    if (!trailingIcon.isEmpty())
        line->addWidget(drugIcon(trailingIcon, s.primary, 20, row), 0, Qt::AlignVCenter);
    // Comes last because it only reaches labels that already exist.
    passTapsThrough(row);
    return row;
}

void styleTapCard(TapCard* card) {
    const ColorScheme& s = currentTheme().scheme;
    // The object name is read now, so it must be set before this call and not changed afterwards.
    card->setStyleSheet(
        QStringLiteral("QPushButton#%1 { text-align: left; border: 1px solid %2; border-radius: "
                       "12px; background: %3; } QPushButton#%1:hover { background: %4; }")
            .arg(card->objectName(), s.outlineVariant.name(), s.surfaceContainerLow.name(),
                 s.surfaceContainerHigh.name()));
}

void passTapsThrough(QWidget* card) {
    // Searches nested children too. Without the attribute a label could take the mouse press, and
    // the card would miss the tap.
    for (QLabel* l : card->findChildren<QLabel*>()) l->setAttribute(Qt::WA_TransparentForMouseEvents);
}

}  // namespace davo
