/*
 * Builds a section with a clickable header row above a body widget that is shown or hidden. A
 * header click calls setExpanded, which stores the state, sets the body's visibility and has
 * restyle redraw the chevron to match. A theme change calls restyle alone, so the fold state
 * survives it. Callers fill the body through the layout that content() returns.
 */
#include "ui/kit/collapsible_section.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {

// A button laid out by its own layout, so that wrapped labels inside it give it its height.
class LayoutButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;
    // These size functions use layout() without a null check, so the button needs its layout
    // before it is measured; the section installs the row layout before adding the header to its
    // column.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }
    bool hasHeightForWidth() const override { return layout()->hasHeightForWidth(); }
    int heightForWidth(int width) const override { return layout()->totalHeightForWidth(width); }

protected:
    void paintEvent(QPaintEvent*) override {
        // The labels are child widgets and paint themselves, so the button draws only the hover
        // tint, and nothing at all while the pointer is elsewhere.
        if (!underMouse()) return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor hover = currentTheme().scheme.onSurface;
        hover.setAlphaF(0.06);
        painter.setBrush(hover);
        painter.drawRoundedRect(rect(), 10, 10);
    }
    // paintEvent reads underMouse(), so a repaint is requested on entering and again on leaving;
    // otherwise the tint could appear late or linger.
    void enterEvent(QEnterEvent* event) override {
        QAbstractButton::enterEvent(event);
        update();
    }
    void leaveEvent(QEvent* event) override {
        QAbstractButton::leaveEvent(event);
        update();
    }
};

}  // namespace

CollapsibleSection::CollapsibleSection(const QString& key, const QString& title, const QString& subtitle,
                                       QWidget* parent)
    : QWidget(parent) {
    setObjectName(key);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);

    // A button holding labels, so that the title and subtitle wrap on a narrow screen.
    header_ = new LayoutButton(this);
    header_->setObjectName(key + QStringLiteral("-header"));
    header_->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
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
    // Without a subtitle no label is made and subtitle_ stays null, so code that uses it must
    // check first.
    if (!subtitle.isEmpty()) {
        subtitle_ = new QLabel(subtitle, header_);
        subtitle_->setWordWrap(true);
        setRole(subtitle_, "muted");
        texts->addWidget(subtitle_);
    }
    row->addLayout(texts, 1);
    // This runs after all the labels exist, so it reaches each of them. Mouse events then go to
    // the button, and the whole row reacts as one target.
    for (QLabel* label : header_->findChildren<QLabel*>())
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    column->addWidget(header_);

    body_ = new QWidget(this);
    content_ = new QVBoxLayout(body_);
    content_->setContentsMargins(4, 0, 4, 4);
    content_->setSpacing(12);
    // Hidden directly to match expanded_, which starts false; a hidden body takes no room in the
    // column.
    body_->setVisible(false);
    column->addWidget(body_);

    connect(header_, &QAbstractButton::clicked, this, [this] { setExpanded(!expanded_); });
    restyle();
    whenThemeChanges(this, [this] { restyle(); });
}

void CollapsibleSection::setExpanded(bool expanded) {
    expanded_ = expanded;
    body_->setVisible(expanded);
    restyle();
}

void CollapsibleSection::restyle() {
    // The pixmap has its colour and pixel density baked in, so it must be made anew after a theme
    // change as well as after folding.
    chevron_->setPixmap(
        MaterialIcons::pixmap(expanded_ ? QStringLiteral("expand_less") : QStringLiteral("expand_more"),
                              currentTheme().scheme.onSurfaceVariant, 22, devicePixelRatioF()));
}

}  // namespace davo
