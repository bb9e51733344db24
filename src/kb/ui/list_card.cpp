#include "kb/ui/list_card.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "kb/code_titles.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"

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
    CardAvatar(const QColor& tint, QWidget* parent) : QLabel(parent), tint_(tint) {}

protected:
    void paintEvent(QPaintEvent* event) override {
        {
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(Qt::NoPen);
            painter.setBrush(tint_);
            painter.drawEllipse(rect());
        }
        QLabel::paintEvent(event);
    }

private:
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

}  // namespace

QColor stripeColor(std::optional<int> position) {
    const ColorScheme& s = currentTheme().scheme;
    if (position && *position % 2 == 0) return s.surface;
    return s.surfaceContainerLow.isValid() ? s.surfaceContainerLow : s.surface;
}

ListCard::ListCard(const Content& content, QWidget* parent)
    : QFrame(parent), onTap_(content.onTap), position_(content.position) {
    const ColorScheme& scheme = currentTheme().scheme;
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(16, 10, 12, 10);
    row->setSpacing(12);

    const QColor accent = content.accent.isValid() ? content.accent : scheme.primary;
    QColor tint = accent;
    tint.setAlphaF(0.14);
    auto* avatar = new CardAvatar(tint, this);
    avatar->setObjectName("list-card-icon");
    avatar->setFixedSize(40, 40);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setPixmap(MaterialIcons::pixmap(content.icon, accent, 22, devicePixelRatioF()));
    row->addWidget(avatar, 0, Qt::AlignVCenter);

    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    auto* titleRow = new QHBoxLayout();
    titleRow->setSpacing(8);
    const CodeTitleParts parts = splitCodeTitle(content.title);
    title_ = new ElidedLabel(parts.code ? *parts.text : content.title, this);
    title_->setObjectName("list-card-title");
    QFont f = title_->font();
    if (parts.code) {
        code_ = new QLabel(*parts.code, this);
        code_->setObjectName("list-card-code");
        QFont cf = code_->font();
        cf.setBold(true);
        code_->setFont(cf);
        setTextColor(code_, scheme.primary);
        titleRow->addWidget(code_);
    } else {
        f.setWeight(QFont::DemiBold);
    }
    title_->setFont(f);
    titleRow->addWidget(title_, 1);
    texts->addLayout(titleRow);
    if (!content.subtitle.isEmpty()) {
        auto* sub = new ElidedLabel(content.subtitle, this);
        sub->setObjectName("list-card-subtitle");
        setTextColor(sub, scheme.outline);
        texts->addWidget(sub);
    }
    if (content.detail) {
        content.detail->setParent(this);
        texts->addWidget(content.detail);
    }
    row->addLayout(texts, 1);
    if (content.trailing) {
        content.trailing->setParent(this);
        row->addSpacing(4);
        row->addWidget(content.trailing, 0, Qt::AlignVCenter);
    }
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
