/*
 * Shows a coloured strip about an available program update and hides itself when there is none.
 * The band keeps no copy of the notice: refresh asks the notice service and rebuilds the contents
 * from nothing, once at construction and again on each changed signal.
 */
#include "app/ui/shell/app_update_band.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "accounts/user_access.h"
#include "app/ui/shell/life_day_banner.h"
#include "core/app_version.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/release_notes.h"
#include "datapacks/data_pack_auto_update.h"
#include "datapacks/home_notices.h"
#include "datapacks/remote_notice_service.h"
#include "kb/code_list_store.h"
#include "kb/content_store.h"
#include "kb/quick_entries.h"
#include "reminders/reminder_service.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/dialog_seam.h"
#include "ui/kit/elided_label.h"
#include "ui/kit/home_card.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/module_screens.h"
#include "ui/kit/navigator.h"
#include "ui/kit/primitives.h"
#include "ui/kit/progress_ring.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "utils/safe_links.h"
#include "utils/tr_date.h"
#include "utils/turkish_text.h"

namespace davo {

using namespace home_card;

AppUpdateBand::AppUpdateBand(QWidget* parent) : QFrame(parent) {
    setObjectName("app-update-band");
    // The layout has to exist before the first refresh, which empties and fills it through
    // layout().
    new QHBoxLayout(this);
    connect(&RemoteNoticeService::instance(), &RemoteNoticeService::changed, this, &AppUpdateBand::refresh);
    refresh();
}

void AppUpdateBand::refresh() {
    QLayoutItem* item;
    // takeAt hands over the layout item but leaves its widget a child of the band, so both are
    // disposed of. The widget goes through deleteLater, which stays valid even if one of its own
    // signals led here. Emptying comes before the check for a notice, so a hidden band holds no
    // outdated text or button.
    while ((item = layout()->takeAt(0))) {
        if (item->widget()) item->widget()->deleteLater();
        delete item;
    }
    const std::optional<AppUpdateNotice> notice = RemoteNoticeService::instance().appUpdate();
    if (!notice) {
        hide();
        return;
    }
    const ColorScheme& s = currentTheme().scheme;
    // Background and foreground are chosen as a pair from the theme, so text, icon and button stay
    // readable on either colour.
    const QColor bg = notice->unsupported ? s.error : s.tertiaryContainer;
    const QColor fg = notice->unsupported ? s.onError : s.onTertiaryContainer;
    setAttribute(Qt::WA_StyledBackground);
    // The selector names the band itself, so the background rule does not spread to the labels and
    // the button inside it.
    setStyleSheet(QStringLiteral("QFrame#app-update-band { background: %1; }").arg(bg.name()));
    const QString text = appUpdateText(*notice);
    layout()->addWidget(kit::iconLabel(this, notice->unsupported ? "system_update" : "new_releases", fg));
    layout()->addWidget(boldText(this, text, fg));
    // Without a usable link the band still shows its text, only without the button.
    if (const auto link = safeHttpLink(notice->url)) {
        auto* update = new QPushButton(QStringLiteral("Güncelle"), this);
        update->setObjectName("app-update-open");
        update->setFlat(true);
        kit::setTextColor(update, fg, 700);
        // The address is copied into the handler, because link and notice are gone by the time of
        // a click.
        connect(update, &QPushButton::clicked, this, [url = *link] { openExternal(url); });
        layout()->addWidget(update);
    }
    // Undoes an earlier hide(): a widget hidden explicitly stays hidden until it is shown again.
    show();
}

}  // namespace davo
