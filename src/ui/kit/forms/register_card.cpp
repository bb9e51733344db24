/*
 * Builds the clickable card of a register list and a few widgets that go with it. The constructor
 * lays out the whole row at once (edge, avatar, texts, trailing column) with edge and avatar
 * hidden, and the setters then reveal or fill those slots. Mouse and keyboard both end in tap,
 * which runs the callback on a later turn of the event loop. The avatar is redrawn on theme
 * changes from the icon and colour kept in the card.
 */
#include "ui/kit/forms/register_card.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/screen_page.h"

namespace davo {

RegisterCard::RegisterCard(const QString& key, std::function<void()> onTap, QWidget* parent)
    : QFrame(parent), onTap_(std::move(onTap)) {
    setObjectName(key);
    setRole(this, "card");
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    auto* row = new QHBoxLayout(this);
    // No left margin, so the coloured edge can lie flush with the card's side; setAvatar widens it
    // to 16.
    row->setContentsMargins(0, 0, 8, 0);
    row->setSpacing(12);
    edge_ = new QFrame(this);
    edge_->setFixedWidth(6);
    edge_->hide();
    row->addWidget(edge_);
    avatar_ = new QLabel(this);
    avatar_->setObjectName("kayit-avatar");
    avatar_->setFixedSize(40, 40);
    avatar_->setAlignment(Qt::AlignCenter);
    avatar_->hide();
    row->addWidget(avatar_, 0, Qt::AlignVCenter);
    texts_ = new QVBoxLayout;
    texts_->setContentsMargins(0, 12, 0, 12);
    texts_->setSpacing(2);
    titleRow_ = new QHBoxLayout;
    titleRow_->setSpacing(6);
    texts_->addLayout(titleRow_);
    // The stretch of 1 gives the texts the spare width, which keeps the trailing column at the
    // right.
    row->addLayout(texts_, 1);
    trailing_ = new QVBoxLayout;
    trailing_->setContentsMargins(0, 6, 0, 6);
    trailing_->setSpacing(0);
    trailing_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addLayout(trailing_);
    whenThemeChanges(this, [this] { paintAvatar(); });
}

void RegisterCard::setAvatar(const QString& icon, std::optional<QColor> color) {
    icon_ = icon;
    avatarColor_ = color;
    avatar_->show();
    layout()->setContentsMargins(16, 0, 8, 0);
    paintAvatar();
}

void RegisterCard::paintAvatar() {
    // The theme callback is set up for cards without an avatar too, and those have nothing to
    // draw.
    if (icon_.isEmpty()) return;
    const ColorScheme& s = currentTheme().scheme;
    // A given colour stays the same through theme changes and takes a white icon; without one,
    // fill and icon colour are both read from the current theme.
    const QColor fill = avatarColor_.value_or(s.primaryContainer);
    const QColor ink = avatarColor_ ? QColor(Qt::white) : s.onPrimaryContainer;
    // The radius of 20 is half the label's fixed size of 40, which turns the square into a circle.
    avatar_->setStyleSheet(
        QStringLiteral("QLabel { background: %1; border-radius: 20px; }").arg(fill.name()));
    avatar_->setPixmap(MaterialIcons::pixmap(icon_, ink, 22, devicePixelRatioF()));
}

void RegisterCard::setEdgeColor(const QColor& color) {
    edge_->show();
    // The colour is written into the style sheet and stays through theme changes until this is
    // called again.
    edge_->setStyleSheet(QStringLiteral("QFrame { background: %1; border-top-left-radius: 16px;"
                                        " border-bottom-left-radius: 16px; }")
                             .arg(color.name()));
}

QLabel* RegisterCard::setTitle(const QString& text) {
    auto* title = new QLabel(text, this);
    title->setObjectName("kayit-baslik");
    title->setWordWrap(true);
    QFont f = title->font();
    f.setBold(true);
    title->setFont(f);
    titleRow_->addWidget(title, 1);
    return title;
}

QLabel* RegisterCard::addLine(const QString& text, const QString& key, const char* role) {
    auto* line = new QLabel(text, this);
    line->setObjectName(key);
    line->setWordWrap(true);
    if (role) setRole(line, role);
    texts_->addWidget(line);
    return line;
}

void RegisterCard::addTrailing(QWidget* widget) {
    widget->setParent(this);
    trailing_->addWidget(widget, 0, Qt::AlignRight);
}

void RegisterCard::tap() {
    // On the next turn: what the tap opens may rebuild the list and delete this card.
    if (onTap_) QTimer::singleShot(0, this, onTap_);
}

void RegisterCard::mouseReleaseEvent(QMouseEvent* event) {
    // Releasing outside the card cancels the press. tap only schedules the callback, so the card
    // still exists for the base call below.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) tap();
    QFrame::mouseReleaseEvent(event);
}

void RegisterCard::keyPressEvent(QKeyEvent* event) {
    // Skipping the base call leaves the event accepted, so the key does not travel on to the
    // parent, where Enter could press a dialog's default button.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
        return tap();
    QFrame::keyPressEvent(event);
}

QToolButton* paidCheckButton(bool isPaid, const QString& key, QWidget* parent) {
    auto* check = new QToolButton(parent);
    check->setObjectName(key);
    check->setAutoRaise(true);
    check->setIconSize(QSize(26, 26));
    // The tooltip names what a press would do while the icon shows how things stand: a paid entry
    // has the filled check and offers to mark it unpaid. The button does not change itself when
    // pressed, so both stay as isPaid set them here.
    check->setToolTip(isPaid ? QStringLiteral("Ödenmedi olarak işaretle") : QStringLiteral("Ödedim"));
    check->setIcon(MaterialIcons::icon(
        isPaid ? QStringLiteral("check_circle") : QStringLiteral("radio_button_unchecked"),
        isPaid ? currentTheme().status.ok : currentTheme().scheme.onSurfaceVariant, 26));
    return check;
}

QVBoxLayout* addCardColumnPage(QStackedWidget* pages, const QString& key) {
    auto* scroll = new QScrollArea(pages);
    scroll->setObjectName(key);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* host = new QWidget(scroll);
    auto* col = new QVBoxLayout(host);
    col->setContentsMargins(12, 12, 12, 88);
    col->setSpacing(8);
    // The host gets its layout before it is handed over, as QScrollArea needs in order to show and
    // size the content.
    scroll->setWidget(host);
    // The page goes to the end of the stack, so the order of calls decides its index.
    pages->addWidget(scroll);
    return col;
}

QLabel* emptyListText(const QString& text, const QString& key, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setObjectName(key);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setContentsMargins(32, 32, 32, 32);
    setRole(label, "muted");
    return label;
}

}  // namespace davo
