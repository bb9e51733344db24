/*
 * Gives the register list screens the parts that do not depend on a record type, which the
 * templates in the header and the screens call. Tabs and pages are paired by index, list
 * operations that finish at once share one completed coroutine, and pick mode ends by popping the
 * screen's route with the chosen id.
 */
#include "ui/kit/forms/register_kit.h"

#include <QLabel>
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
    // The loop above adds one tab and one page per key, so both sides share an index; adding to
    // only one of them would make later tabs show the wrong page.
    QObject::connect(made.tabs, &QTabBar::currentChanged, made.pages, &QStackedWidget::setCurrentIndex);
    return made;
}

QCoro::Task<void> finishedTask() {
    co_return;
}

// Call it only inside a catch block: std::current_exception() is null anywhere else.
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
