/*
 * Builds the small widgets that the SGK forms and screens are put together from: money fields,
 * notes, labels, boxes and a choice row. Most are free functions that return a widget owned by the
 * given parent, with the key as its object name or that of its text label. Widgets with icons draw
 * them once when made and again on each theme change, since a pixmap keeps the colour it was drawn
 * in. SgkChoiceRow is the one class; its value lives only in its label, and setValue switches
 * between the calendar icon and the clear button.
 */
#include "sgk/ui/sgk_form_parts.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/forms/money_field.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/tap_card.h"
#include "utils/money_format.h"
#include "utils/turkish_text.h"

namespace davo {

// Zero is turned into "no amount", so the field starts empty. Read back untouched, the empty text
// gives 0.0 again, so a zero survives the round trip.
TextFormField* sgkMoneyField(const QString& key, const QString& label, double amount, QWidget* parent) {
    return keyedMoneyField(key, label, amount == 0 ? std::nullopt : std::optional<double>(amount), parent);
}

// A typed 0, an empty field and an unreadable text all come back as 0.0; a caller that must tell
// them apart has to look at the text itself.
double sgkMoneyValue(const TextFormField* field) {
    return parseTurkishMoney(field->text()).value_or(0.0);
}

QLabel* sgkMutedText(const QString& text, QWidget* parent, double factor) {
    QLabel* label = kit::mutedText(text, parent, QString(), factor);
    label->setTextFormat(Qt::PlainText);
    // The program's size even inside a part drawn smaller.
    if (factor == 1.0) setRelativeFont(label, {factor});
    return label;
}

QWidget* sgkFieldNote(const QString& text, SgkNoteLook look, QWidget* parent, const QString& key) {
    auto* note = new QWidget(parent);
    auto* row = new QHBoxLayout(note);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    auto* icon = new QLabel(note);
    icon->setAlignment(Qt::AlignTop);
    auto* label = new QLabel(text, note);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    // Eleven fourteenths of the body size: 11 where the body is 14, and in step with it at other
    // sizes.
    setRelativeFont(label, {11.0 / 14.0});
    row->addWidget(icon, 0, Qt::AlignTop);
    row->addWidget(label, 1);
    // The lambda holds plain pointers to two children of the note. It is registered on the note
    // itself, so the pointers belong to the same lifetime as the registration.
    auto paint = [icon, label, look] {
        const QColor color =
            look == SgkNoteLook::info ? currentTheme().mutedText : currentTheme().status.warn;
        icon->setPixmap(MaterialIcons::pixmap(
            look == SgkNoteLook::warning ? QStringLiteral("warning_amber") : QStringLiteral("info_outline"),
            color, 15, icon->devicePixelRatioF()));
        kit::setTextColor(label, color);
    };
    paint();
    whenThemeChanges(note, paint);
    return note;
}

QLabel* sgkLabel(const QString& text, QWidget* parent, const QString& key, double factor, int weight,
                 const QColor& color) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(key);
    label->setTextFormat(Qt::PlainText);
    // With both defaults the font is left alone, so the label goes on following its parent's.
    if (factor != 1.0 || weight >= 0) setRelativeFont(label, {factor, weight});
    if (color.isValid()) kit::setTextColor(label, color);
    return label;
}

QFrame* sgkAccentBox(const QString& key, const QColor& accent, QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(key);
    box->setAttribute(Qt::WA_StyledBackground);
    // QLabel is itself a QFrame, so the rule is tied to the box by its object name; without that,
    // each label inside would get the bar and the background too. The key must therefore be usable
    // as a style sheet id.
    box->setStyleSheet(QStringLiteral("QFrame#%1 { background: %2; border-left: 4px solid %3;"
                                      " border-top-right-radius: 12px; border-bottom-right-radius: 12px; }")
                           .arg(key, currentTheme().scheme.surfaceContainerLow.name(), accent.name()));
    auto* col = new QVBoxLayout(box);
    col->setContentsMargins(14, 10, 12, 10);
    col->setSpacing(2);
    return box;
}

QFrame* sgkCard(const QString& key, QWidget* parent) {
    // kit::card hands its column back through this pointer, which is why the margins can be set
    // only after the call.
    QVBoxLayout* col = nullptr;
    QFrame* card = kit::card(parent, key, &col);
    // The settlement screens' cards sit a little tighter than the kit's.
    col->setContentsMargins(14, 12, 14, 12);
    col->setSpacing(4);
    return card;
}

QPushButton* sgkTapCard(const QString& key, QWidget* parent) {
    auto* card = new TapCard(parent);
    card->setObjectName(key);
    const ColorScheme& s = currentTheme().scheme;
    // Style sheets write the namespace separator "::" as "--", so this selector means
    // davo::TapCard.
    card->setStyleSheet(QStringLiteral("davo--TapCard { background: %1; border: none; border-radius: 14px; }"
                                       " davo--TapCard:hover { background: %2; }")
                            .arg(s.surfaceContainerLow.name(), s.surfaceContainerHigh.name()));
    return card;
}

SgkChoiceRow::SgkChoiceRow(const QString& key, const QString& label, QWidget* parent) : QPushButton(parent) {
    setObjectName(key);
    setRole(this, "outlined");
    setCursor(Qt::PointingHandCursor);
    setMinimumHeight(52);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 6, 6);
    auto* col = new QVBoxLayout();
    col->setSpacing(0);
    QLabel* caption = sgkMutedText(label, this, 0.85);
    caption->setWordWrap(false);
    // The labels let the mouse through, so a press on the caption, value or calendar lands on the
    // row and counts as its click. The clear button is not transparent and keeps its clicks to
    // itself.
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    value_ = new QLabel(this);
    value_->setObjectName(key + "-deger");
    value_->setAttribute(Qt::WA_TransparentForMouseEvents);
    col->addWidget(caption);
    col->addWidget(value_);
    row->addLayout(col, 1);
    calendar_ = new QLabel(this);
    calendar_->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(calendar_);
    clear_ = new QPushButton(this);
    clear_->setObjectName(key + "-temizle");
    clear_->setFlat(true);
    clear_->setFixedSize(30, 30);
    clear_->setToolTip(QStringLiteral("Temizle"));
    clear_->hide();
    row->addWidget(clear_);
    // Runs only now because it uses both calendar_ and clear_, which have to exist first.
    paintIcons();
    whenThemeChanges(this, [this] { paintIcons(); });
}

void SgkChoiceRow::paintIcons() {
    const QColor muted = currentTheme().mutedText;
    calendar_->setPixmap(
        MaterialIcons::pixmap(QStringLiteral("calendar_today"), muted, 18, devicePixelRatioF()));
    clear_->setIcon(MaterialIcons::icon(QStringLiteral("close"), muted, 18));
}

void SgkChoiceRow::setValue(const QString& value, std::function<void()> onClear) {
    value_->setText(value);
    // Drops the handler of the previous call; otherwise each setValue would add one more and a
    // single press would run them all. It finds the handler because the connection below names
    // this row as its receiver.
    clear_->disconnect(this);
    const bool clearable = static_cast<bool>(onClear);
    // Exactly one of the two is shown: the clear button with a handler, the calendar without one.
    // A value set without a handler therefore can't be cleared from the row.
    clear_->setVisible(clearable);
    calendar_->setVisible(!clearable);
    if (clearable) connect(clear_, &QPushButton::clicked, this, [onClear] { onClear(); });
}

QString SgkChoiceRow::value() const {
    return value_->text();
}

}  // namespace davo
