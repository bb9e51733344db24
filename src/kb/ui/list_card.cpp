#include "kb/ui/list_card.h"

#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "kb/code_titles.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/screen_page.h"

namespace davo {

QWidget* listSectionHeader(const QString& title, QWidget* parent) {
    auto* header = new SectionHeader(title, parent);
    header->setContentsMargins(20, 16, 20, 8);
    return header;
}

QString contentTypeIcon(ContentType type) {
    switch (type) {
        case ContentType::document:
            return QStringLiteral("description");
        case ContentType::link:
            return QStringLiteral("link");
        case ContentType::note:
            break;
    }
    return QStringLiteral("notes");
}

namespace {

// The round, lightly tinted plate behind a card's icon.
class CardAvatar : public QLabel {
public:
    explicit CardAvatar(QWidget* parent) : QLabel(parent) {}
    void setTint(const QColor& tint) {
        if (tint == tint_) return;
        tint_ = tint;
        update();
    }

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(this);
            painter.drawPixmap(0, 0, plate(tint_, size(), devicePixelRatioF()));
        }
        QLabel::paintEvent(event);
    }

private:
    // A smooth disc is costly to rasterise and a list paints dozens at every keystroke, all in
    // a few tints and one size: each is drawn once and kept.
    static QPixmap plate(const QColor& tint, const QSize& size, qreal ratio) {
        static QHash<QString, QPixmap> plates;
        const QString key = QStringLiteral("%1/%2x%3@%4")
                                .arg(tint.rgba(), 8, 16, QLatin1Char('0'))
                                .arg(size.width())
                                .arg(size.height())
                                .arg(ratio);
        auto found = plates.constFind(key);
        if (found != plates.constEnd()) return *found;
        QPixmap pixmap(size * ratio);
        pixmap.setDevicePixelRatio(ratio);
        pixmap.fill(Qt::transparent);
        {
            QPainter painter(&pixmap);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(tint);
            painter.drawEllipse(QRect(QPoint(0, 0), size));
        }
        if (plates.size() > 64) plates.clear();  // tints of themes no longer shown
        return plates.insert(key, pixmap).value();
    }

    QColor tint_;
};

// Text in one colour of the theme, set on the palette: a style sheet per label would cost a
// style of its own for every card of a list that is rebuilt at each keystroke.
void setTextColor(QWidget* label, const QColor& color) {
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, color);
    p.setColor(QPalette::Text, color);
    label->setPalette(p);
}

// A layout shows a widget it takes on a later turn of the event loop; a card refilled at a
// keystroke would then be laid out and painted once without it and once more with it.
void showNow(QWidget* w) {
    if (!(w->isHidden() && w->testAttribute(Qt::WA_WState_ExplicitShowHide))) w->setVisible(true);
}

}  // namespace

QColor stripeColor(std::optional<int> position) {
    const ColorScheme& s = currentTheme().scheme;
    if (position && *position % 2 == 0) return s.surface;
    return s.surfaceContainerLow.isValid() ? s.surfaceContainerLow : s.surface;
}

ListCard::ListCard(const Content& content, QWidget* parent) : QFrame(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    row_ = new QHBoxLayout(this);
    row_->setContentsMargins(16, 10, 12, 10);
    row_->setSpacing(12);

    avatar_ = new CardAvatar(this);
    avatar_->setObjectName("list-card-icon");
    avatar_->setFixedSize(40, 40);
    avatar_->setAlignment(Qt::AlignCenter);
    row_->addWidget(avatar_, 0, Qt::AlignVCenter);

    texts_ = new QVBoxLayout();
    texts_->setSpacing(2);
    titleRow_ = new QHBoxLayout();
    titleRow_->setSpacing(8);
    title_ = new ElidedLabel(QString(), this);
    title_->setObjectName("list-card-title");
    titleRow_->addWidget(title_, 1);
    texts_->addLayout(titleRow_);
    row_->addLayout(texts_, 1);
    setContent(content);
}

void ListCard::setContent(const Content& content) {
    const ColorScheme& scheme = currentTheme().scheme;
    onTap_ = content.onTap;
    position_ = content.position;

    const QColor accent = content.accent.isValid() ? content.accent : scheme.primary;
    QColor tint = accent;
    tint.setAlphaF(0.14);
    static_cast<CardAvatar*>(avatar_)->setTint(tint);
    avatar_->setPixmap(MaterialIcons::pixmap(content.icon, accent, 22, devicePixelRatioF()));

    const CodeTitleParts parts = splitCodeTitle(content.title);
    if (parts.code && !code_) {
        code_ = new QLabel(this);
        code_->setObjectName("list-card-code");
        QFont cf = code_->font();
        cf.setBold(true);
        code_->setFont(cf);
        titleRow_->insertWidget(0, code_);
    }
    if (code_) {
        code_->setText(parts.code.value_or(QString()));
        setTextColor(code_, scheme.primary);
        code_->setVisible(parts.code.has_value());
    }
    QFont f = title_->font();
    f.setWeight(parts.code ? QFont::Normal : QFont::DemiBold);
    title_->setFont(f);
    title_->setText(parts.code ? *parts.text : content.title);
    if (content.muted)
        setTextColor(title_, currentTheme().mutedText);
    else if (title_->testAttribute(Qt::WA_SetPalette))
        title_->setPalette(QPalette());  // a refilled card takes the window's text colour again

    if (!content.subtitle.isEmpty() && !subtitle_) {
        subtitle_ = new ElidedLabel(QString(), this);
        subtitle_->setObjectName("list-card-subtitle");
        texts_->insertWidget(1, subtitle_);
    }
    if (subtitle_) {
        subtitle_->setText(content.subtitle);
        setTextColor(subtitle_, scheme.outline);
        subtitle_->setVisible(!content.subtitle.isEmpty());
    }

    if (content.detail != detail_) {
        if (detail_) {
            texts_->removeWidget(detail_);
            retireWidget(detail_);
        }
        detail_ = content.detail;
        if (detail_) {
            detail_->setParent(this);
            texts_->addWidget(detail_);
            showNow(detail_);
        }
    }
    if (content.trailing != trailing_) {
        if (trailing_) {
            // The gap before it goes too, so the texts get the width a card without one has.
            row_->removeWidget(trailing_);
            retireWidget(trailing_);
            delete row_->takeAt(row_->count() - 1);
        }
        trailing_ = content.trailing;
        if (trailing_) {
            trailing_->setParent(this);
            row_->addSpacing(4);
            row_->addWidget(trailing_, 0, Qt::AlignVCenter);
            showNow(trailing_);
        }
    }
    update();
}

void ListCard::paintEvent(QPaintEvent*) {
    const ColorScheme& scheme = currentTheme().scheme;
    QPainter painter(this);
    painter.fillRect(rect(), selected_ && scheme.secondaryContainer.isValid() ? scheme.secondaryContainer
                                                                              : stripeColor(position_));
    // The dividing line lies over the last pixel of the bottom margin.
    painter.fillRect(QRect(0, height() - 1, width(), 1), scheme.outlineVariant);
}

void ListCard::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    update();
}

QString ListCard::codeText() const {
    return code_ ? code_->text() : QString();
}

QString ListCard::titleText() const {
    return title_->text();
}

void ListCard::mouseReleaseEvent(QMouseEvent* event) {
    QFrame::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onTap_) onTap_();
}

void ListCard::keyPressEvent(QKeyEvent* event) {
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) &&
        onTap_) {
        onTap_();
        return;
    }
    QFrame::keyPressEvent(event);
}

}  // namespace davo
