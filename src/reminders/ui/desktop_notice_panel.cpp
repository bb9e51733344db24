/*
 * Mirrors the shared list of window notices as a card on the home screen. A change of that list or
 * of the theme runs rebuild(), which throws the card away and makes it again from the current
 * notices.
 */
#include "reminders/ui/desktop_notice_panel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/kit/app_theme.h"
#include "ui/kit/home_card.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "utils/platform/window_notices.h"
#include "utils/tr_date.h"

namespace davo {

using namespace home_card;

DesktopNoticePanel::DesktopNoticePanel(QWidget* parent) : QWidget(parent) {
    setObjectName("desktop-notice-panel");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    connect(&WindowNotices::instance(), &WindowNotices::changed, this, [this] { rebuild(); });
    rebuild();
    whenThemeChanges(this, [this] { rebuild(); });
}

void DesktopNoticePanel::rebuild() {
    // Deleting the card also deletes its labels, button and layout. The pointer is reset because
    // the early return below leaves without a new card, and the next call would otherwise delete
    // the old one twice.
    delete card_;
    card_ = nullptr;
    const QList<WindowNotices::Notice> notices = WindowNotices::instance().all();
    setVisible(!notices.isEmpty());
    if (notices.isEmpty()) return;
    card_ = homeCard(this, QStringLiteral("desktop-notice-card"));
    layout()->addWidget(card_);
    auto* col = new QVBoxLayout(card_);
    auto* head = new QHBoxLayout();
    head->addWidget(
        kit::iconLabel(card_, QStringLiteral("notifications"), currentTheme().status.caution, 20));
    head->addWidget(boldText(card_, QStringLiteral("Bildirimler")), 1);
    auto* clear = new QPushButton(QStringLiteral("Temizle"), card_);
    clear->setObjectName("desktop-notice-clear");
    // Empties the shared store; the panel is redrawn when that store signals a change.
    connect(clear, &QPushButton::clicked, this, [] { WindowNotices::instance().clear(); });
    head->addWidget(clear);
    col->addLayout(head);
    for (const WindowNotices::Notice& n : notices) {
        // Titles and bodies are escaped because the label reads rich text. Passing the values in
        // one arg() call keeps a "%2" inside a title from being replaced.
        auto* line = new QLabel(QStringLiteral("<b>%1</b> · %2 <span style='color:%4'>(%3)</span>")
                                    .arg(n.title.toHtmlEscaped(), n.body.toHtmlEscaped(),
                                         formatDateTimeShort(n.at), currentTheme().mutedText.name()),
                                card_);
        line->setObjectName("desktop-notice");
        line->setWordWrap(true);
        line->setTextFormat(Qt::RichText);
        col->addWidget(line);
    }
}

}  // namespace davo
