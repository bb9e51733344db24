/*
 * Builds the shared pieces of the agenda screens: a sheet that asks what kind of entry to add, a
 * row of filter chips and the card of one list entry. The sheet runs to its end inside the call
 * and returns the chosen position, whereas chips and cards report clicks through callbacks given
 * by the caller. Colours come from the current theme at the moment of building, so widgets already
 * made keep the colours they were built with.
 */
#include "reminders/ui/agenda_widgets.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/bottom_sheet.h"
#include "ui/kit/chip.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"

namespace davo {

namespace {

// The pixmap is drawn for the parent's pixel ratio to stay sharp on scaled screens. The radius is
// half the fixed 40-pixel side, which makes the square a circle; changing one needs the other
// changed too.
QLabel* avatar(QWidget* parent, const QString& icon, const QColor& background, const QColor& foreground) {
    auto* a = new QLabel(parent);
    a->setObjectName("kart-avatar");
    a->setFixedSize(40, 40);
    a->setAlignment(Qt::AlignCenter);
    a->setPixmap(MaterialIcons::pixmap(icon, foreground, 22, parent->devicePixelRatioF()));
    a->setStyleSheet(QStringLiteral("background: %1; border-radius: 20px;").arg(background.name()));
    return a;
}

}  // namespace

std::optional<int> chooseKindToAdd(QWidget* context, const QList<AddChoice>& choices) {
    BottomSheet sheet(context, QStringLiteral("Ne eklemek istiyorsunuz?"));
    sheet.setObjectName("ekle-secimi");
    const ColorScheme& c = currentTheme().scheme;
    for (int i = 0; i < choices.size(); ++i) {
        const AddChoice& choice = choices[i];
        auto* card = new TapCard(&sheet);
        card->setObjectName(choice.key);
        // In a Qt dialog an auto-default button can be pressed by the Enter key, which would
        // choose a card nobody clicked.
        card->setAutoDefault(false);
        auto* line = new QHBoxLayout(card);
        line->setContentsMargins(8, 8, 8, 8);
        line->setSpacing(12);
        line->addWidget(avatar(card, choice.icon, c.primaryContainer, c.onPrimaryContainer));
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        auto* title = new QLabel(choice.title, card);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        auto* subtitle = new QLabel(choice.subtitle, card);
        subtitle->setWordWrap(true);
        setRole(subtitle, "muted");
        texts->addWidget(title);
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);
        // The index is captured by value because the loop has moved on by the time of a click. The
        // sheet may be captured by reference, since it outlives its cards and exec() returns
        // before it goes.
        QObject::connect(card, &QPushButton::clicked, &sheet,
                         [&sheet, i] { sheet.done(BottomSheet::kChoiceBase + i); });
        sheet.content()->addWidget(card);
    }
    const int result = DialogSeam::exec(sheet);
    // Card results start at kChoiceBase, so the third card gives kChoiceBase + 2 and returns 2.
    // Without the offset the first card would end with 0, the value Qt dialogs use for Rejected.
    if (result < BottomSheet::kChoiceBase) return std::nullopt;
    return result - BottomSheet::kChoiceBase;
}

KindFilterChips::KindFilterChips(const QList<std::pair<QString, QString>>& kinds,
                                 std::function<void(int)> onChosen, QWidget* parent)
    : QWidget(parent), onChosen_(std::move(onChosen)) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 0);
    row->setSpacing(8);
    // Runs only during construction, so it may capture the layout by reference; the click handler
    // inside outlives it and therefore copies the index.
    auto add = [&](const QString& key, const QString& label, int index) {
        auto* chip = new Chip(label, QString(), this);
        chip->setObjectName(key);
        chip->setCheckable(true);
        connect(chip, &QPushButton::clicked, this, [this, index] {
            // A checkable button toggles itself on a click, so clicking the selected chip would
            // switch it off. Setting the selection again puts the check mark back and clears the
            // others.
            setSelected(index);
            if (onChosen_) onChosen_(index);
        });
        row->addWidget(chip);
        chips_ << chip;
    };
    // Must be added first: setSelected() relies on this chip being at position 0 and kind i at
    // position i + 1.
    add(QStringLiteral("tur-hepsi"), QStringLiteral("Tümü"), -1);
    for (int i = 0; i < kinds.size(); ++i) add(QStringLiteral("tur-") + kinds[i].first, kinds[i].second, i);
    row->addStretch(1);
    // Shows the starting choice without calling onChosen_, because setChecked() does not emit
    // clicked.
    setSelected(-1);
}

void KindFilterChips::setSelected(int index) {
    // Index -1 checks chip 0, "Tümü", and index 1 checks chip 2. An index beyond the kinds leaves
    // every chip unchecked.
    for (int i = 0; i < chips_.size(); ++i) chips_[i]->setChecked(i == index + 1);
}

QWidget* agendaCard(QWidget* parent, const AgendaCardLook& look, EntityRowActions* actions,
                    std::function<void()> onTap) {
    const AppTheme& theme = currentTheme();
    const ColorScheme& c = theme.scheme;
    auto* card = new TapCard(parent);
    card->setObjectName(look.key);
    if (look.urgent) {
        // A light card in either theme, so its text stays dark.
        card->setProperty("urgent", true);
        // Qt style sheets write the namespace separator as "--", so the first rule matches
        // davo::TapCard. The QLabel rule reaches the labels inside the card.
        card->setStyleSheet(
            QStringLiteral(
                "davo--TapCard { background: %1; border: none; border-radius: 12px; } QLabel { color: "
                "%2; }")
                .arg(theme.urgentCard.name(), theme.onUrgentCard.name()));
    }
    auto* line = new QHBoxLayout(card);
    line->setContentsMargins(12, 10, 4, 10);
    line->setSpacing(12);
    line->addWidget(look.urgent ? avatar(card, look.icon, theme.alertColor, Qt::white)
                                : avatar(card, look.icon, c.primaryContainer, c.onPrimaryContainer),
                    0, Qt::AlignTop);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto* title = new QLabel(look.title, card);
    title->setObjectName("kart-baslik");
    title->setWordWrap(true);
    QFont bold = title->font();
    bold.setBold(true);
    title->setFont(bold);
    auto* subtitle = new QLabel(look.subtitle, card);
    subtitle->setObjectName("kart-alt");
    subtitle->setWordWrap(true);
    // Skipped on an urgent card, whose style sheet already sets a text colour suited to its
    // background.
    if (!look.urgent) setRole(subtitle, "muted");
    texts->addWidget(title);
    texts->addWidget(subtitle);
    line->addLayout(texts, 1);
    line->addWidget(actions, 0, Qt::AlignTop);
    if (look.dimmed) {
        // Set on the card itself, so the avatar, texts and actions fade together. The card takes
        // ownership of the effect.
        auto* fade = new QGraphicsOpacityEffect(card);
        fade->setOpacity(0.6);
        card->setGraphicsEffect(fade);
    }
    // The function is called without a check, so onTap must not be empty. With the card as
    // context, the connection ends when the card is destroyed.
    QObject::connect(card, &QPushButton::clicked, card, std::move(onTap));
    return card;
}

}  // namespace davo
