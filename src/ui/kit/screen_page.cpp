/*
 * Builds scrolling pages under a fixed bar and handles how their widgets are rebuilt and removed.
 * A page hands out its column for the caller to fill. When the theme changes, `whenThemeChanges`
 * runs the caller's rebuild, at once or when a hidden widget is next shown. `clearLayout` empties
 * a layout for such a refill and passes its widgets to `retireWidget`, which takes them out of
 * sight and out of name lookups at once but deletes them later.
 */
#include "ui/kit/screen_page.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/kit/app_bar.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/themed_icon.h"

namespace davo {

// The stretches share the width 1:6:1 until the column reaches `maxWidth`, and the sides take the
// rest. With 1000 pixels inside the margins the column's share would be 750; a `maxWidth` of 600
// leaves 200 on each side. `host` must not have a layout yet.
QVBoxLayout* centredColumn(QWidget* host, int maxWidth, int margin) {
    auto* centre = new QHBoxLayout(host);
    centre->setContentsMargins(margin, margin, margin, margin);
    auto* column = new QWidget(host);
    column->setMaximumWidth(maxWidth);
    auto* col = new QVBoxLayout(column);
    col->setContentsMargins(0, 0, 0, 0);
    centre->addStretch(1);
    centre->addWidget(column, 6);
    centre->addStretch(1);
    return col;
}

// `screen` must come without a layout, since this gives it one. The page becomes its child, and
// what the caller adds to the returned column scrolls below the bar.
QVBoxLayout* ScreenPage::fill(QWidget* screen, const QString& title, int maxWidth, int margin) {
    auto* outer = new QVBoxLayout(screen);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    auto* page = new ScreenPage(title, screen, margin, maxWidth);
    outer->addWidget(page);
    return page->column();
}

ScreenPage::ScreenPage(const QString& title, QWidget* parent, int margin, int maxWidth) : QWidget(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    bar_ = new AppBar(title, this);
    outer->addWidget(bar_);
    scroll_ = new QScrollArea(this);
    // Lets the body follow the width of the viewport, which the wrapping and centring of its
    // content depend on.
    scroll_->setWidgetResizable(true);
    scroll_->setFrameShape(QFrame::NoFrame);
    body_ = new QWidget(scroll_);
    if (maxWidth > 0) {
        column_ = centredColumn(body_, maxWidth, margin);
    } else {
        column_ = new QVBoxLayout(body_);
        column_->setContentsMargins(margin, margin, margin, margin);
        column_->setSpacing(8);
    }
    scroll_->setWidget(body_);
    outer->addWidget(scroll_, 1);
}

ScreenPage* messagePage(const QString& title, const QString& icon, const QString& text, const QString& key) {
    auto* page = new ScreenPage(title);
    page->setObjectName(key);
    auto* picture = new QLabel(page->body());
    setThemedIcon(picture, icon, Ink::Primary, 48);
    picture->setAlignment(Qt::AlignCenter);
    auto* label = bodyText(text, page->body());
    label->setObjectName(key + QStringLiteral("-text"));
    label->setAlignment(Qt::AlignCenter);
    page->column()->addStretch(1);
    page->column()->addWidget(picture);
    page->column()->addWidget(label);
    // One part of the spare height goes above and two below, so 300 spare pixels put 100 over the
    // picture.
    page->column()->addStretch(2);
    return page;
}

// A `lineHeight` of 1.5 becomes 150% in rich text, with `text` escaped so that markup in it shows
// as typed; the plain format does the same in the other case. A `pointSize` of 12 gives a factor
// of 1.2, and 0 or less leaves the font alone.
QLabel* bodyText(const QString& text, QWidget* parent, int pointSize, double lineHeight) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    if (lineHeight > 0) {
        label->setTextFormat(Qt::RichText);
        label->setText(QStringLiteral("<p style=\"line-height:%1%\">%2</p>")
                           .arg(qRound(lineHeight * 100))
                           .arg(text.toHtmlEscaped()));
    } else {
        label->setTextFormat(Qt::PlainText);
    }
    // Sizes are given for the program's 10-point font and follow its text scale.
    if (pointSize > 0) setRelativeFont(label, {pointSize / 10.0});
    return label;
}

namespace {

// The theme rebuild of one widget, held back while the widget is hidden in a window on screen.
class ThemeRebuild : public QObject {
public:
    ThemeRebuild(QWidget* widget, std::function<void()> rebuild)
        : QObject(widget), widget_(widget), rebuild_(std::move(rebuild)) {
        widget->installEventFilter(this);
    }

    // Puts the rebuild off only when the widget is hidden inside a visible window, such as a page
    // behind another; if the window itself is hidden, it runs at once. Several changes while
    // hidden end in a single rebuild.
    void themeChanged() {
        if (!widget_->isVisible() && widget_->window()->isVisible()) {
            pending_ = true;
            return;
        }
        pending_ = false;
        rebuild_();
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Before it is painted with the old theme's colours.
        if (pending_ && watched == widget_ && event->type() == QEvent::Show) {
            // Cleared first, so that a show event during the rebuild does not start another.
            pending_ = false;
            rebuild_();
        }
        return false;
    }

private:
    QWidget* widget_;
    std::function<void()> rebuild_;
    bool pending_ = false;
};

}  // namespace

void whenThemeChanges(QObject* context, std::function<void()> rebuild) {
    auto* widget = qobject_cast<QWidget*>(context);
    if (!widget) {
        QObject::connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, context, std::move(rebuild));
        return;
    }
    // Owned by the widget, so the connection and the stored function go with it.
    auto* held = new ThemeRebuild(widget, std::move(rebuild));
    QObject::connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, held, &ThemeRebuild::themeChanged);
}

// `then` runs from a later turn of the event loop, after the route's own completion has unwound,
// and is dropped if `context` is destroyed before that. A cancelled future does not run it.
void whenClosed(QFuture<QVariant> route, QObject* context, std::function<void()> then) {
    route.then(context, [ctx = QPointer<QObject>(context), then = std::move(then)](const QVariant&) {
        if (ctx) QTimer::singleShot(0, ctx.data(), then);
    });
}

// Deletion waits for the event loop, so a widget can be retired from a handler of its own signal.
// Until then it sits unnamed in a hidden holder, one per window, where a replacement with the same
// key cannot be confused with it. A widget that is itself a window is not moved.
void retireWidget(QWidget* widget) {
    widget->hide();
    // Lookups by key from the window itself would still reach the holder.
    widget->setObjectName(QString());
    for (QObject* inside : widget->findChildren<QObject*>()) inside->setObjectName(QString());
    QWidget* window = widget->window();
    if (window != widget) {
        static const QString kHolder = QStringLiteral("davo-retired-widgets");
        auto* holder = window->findChild<QWidget*>(kHolder, Qt::FindDirectChildrenOnly);
        if (!holder) {
            holder = new QWidget(window);
            holder->setObjectName(kHolder);
            holder->hide();
        }
        if (widget->parentWidget() != holder) widget->setParent(holder);
    }
    widget->deleteLater();
}

// Leaves `layout` itself in place, empty and ready to be filled again. `takeAt` hands over the
// item, and deleting a widget's item does not delete the widget. A nested layout is its own item,
// so it is emptied first and then deleted here.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            retireWidget(w);
        } else if (QLayout* inner = item->layout()) {
            clearLayout(inner);
        }
        delete item;
    }
}

}  // namespace davo
