#include "ui/kit/forms/register_kit.h"

#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTabBar>

#include "core/user_text.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/forms/register_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/navigator.h"
#include "ui/kit/save_error.h"
#include "ui/kit/screen_page.h"

namespace davo {

namespace {

// Keeps a floating button at the bottom right corner of the widget it watches.
class CornerKeeper : public QObject {
public:
    CornerKeeper(QWidget* screen, QWidget* button) : QObject(button), screen_(screen), button_(button) {
        screen->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == screen_ && event->type() == QEvent::Resize) {
            button_->move(screen_->width() - button_->width() - 16,
                          screen_->height() - button_->height() - 16);
            button_->raise();
        }
        return false;
    }

private:
    QWidget* screen_;
    QWidget* button_;
};

}  // namespace

QToolButton* floatingAddButton(QWidget* screen, const QString& key, const QString& tooltip,
                               std::function<void()> onClick) {
    auto* add = new QToolButton(screen);
    add->setObjectName(key);
    add->setToolTip(tooltip);
    setRole(add, "fab");
    add->setIconSize(QSize(24, 24));
    add->setFixedSize(56, 56);
    QObject::connect(add, &QToolButton::clicked, screen, std::move(onClick));
    const auto paint = [add] {
        add->setIcon(MaterialIcons::icon(QStringLiteral("add"), currentTheme().fabForeground));
    };
    paint();
    whenThemeChanges(add, paint);
    new CornerKeeper(screen, add);
    return add;
}

CardTabs addCardTabs(QVBoxLayout* into, QWidget* parent, const QString& tabsKey,
                     const QStringList& pageKeys) {
    CardTabs made;
    made.tabs = new QTabBar(parent);
    made.tabs->setObjectName(tabsKey);
    made.tabs->setExpanding(true);
    made.tabs->setDocumentMode(true);
    into->addWidget(made.tabs);
    made.pages = new QStackedWidget(parent);
    for (const QString& key : pageKeys) {
        made.tabs->addTab(QString());
        made.columns << addCardColumnPage(made.pages, key);
    }
    QObject::connect(made.tabs, &QTabBar::currentChanged, made.pages, &QStackedWidget::setCurrentIndex);
    return made;
}

QLineEdit* registerSearchField(const QString& key, const QString& hint, QWidget* parent) {
    auto* search = new QLineEdit(parent);
    search->setObjectName(key);
    search->setPlaceholderText(hint);
    search->setClearButtonEnabled(true);
    search->addAction(MaterialIcons::icon(QStringLiteral("search"), currentTheme().scheme.onSurfaceVariant),
                      QLineEdit::LeadingPosition);
    return search;
}

QCoro::Task<void> finishedTask() {
    co_return;
}

void showListReadError(QWidget* screen) {
    showSaveError(screen, userText(std::current_exception()), QStringLiteral("Liste okunamadı"));
}

void RecordPickBase::addRowEnd(RegisterCard* card, const QString& chevronKey,
                               EntityRowActions* actions) const {
    if (!active_) return card->addTrailing(actions);
    auto* chevron = new QLabel(card);
    chevron->setObjectName(chevronKey);
    chevron->setPixmap(MaterialIcons::pixmap(QStringLiteral("chevron_right"),
                                             currentTheme().scheme.onSurfaceVariant, 24,
                                             card->devicePixelRatioF()));
    card->addTrailing(chevron);
}

void RecordPickBase::close(QWidget* screen, const QString& id) {
    if (Navigator* nav = Navigator::of(screen)) nav->popScreen(screen, id);
}

}  // namespace davo
