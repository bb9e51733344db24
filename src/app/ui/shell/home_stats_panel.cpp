/*
 * Stacks the information column of the home page: notices, life-day banner, a card with two
 * counts, then the duty and chamber panels. The counts are read once while the panel is built, so
 * fresh numbers need a new panel. A store that cannot be read leaves its count at 0 and does not
 * keep the rest of the column from appearing.
 */
#include "app/ui/shell/home_stats_panel.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "accounts/user_access.h"
#include "agenda/ui/home_agenda_panels.h"
#include "app/ui/shell/home_notice_panel.h"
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

HomeStatsPanel::HomeStatsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("home-stats-panel");
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    col->addWidget(new HomeNoticePanel(true, 0, this));
    col->addWidget(new HomeLifeDayBanner(this));

    int menus = 0;
    int contents = 0;
    try {
        menus = MainBoxes::menu().length();
    } catch (const std::exception&) {
        // Without the menu box there is nothing to count.
    }
    // Has its own try block so that a failure here leaves the menu count intact, and the other way
    // round. The sum is assigned after both calls succeed; if either throws, the count stays 0
    // rather than showing half of it.
    try {
        contents = ContentStore::length() + CodeListStore::totalEntries();
    } catch (const std::exception&) {
    }
    QFrame* card = homeCard(this, "home-counts");
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(16, 12, 16, 12);
    // Makes one half of the counts card. The stretches at both ends centre the icon, number and
    // label within it, and the key becomes the number label's object name.
    auto stat = [card](const QString& key, const QString& icon, int n, const QString& label) {
        auto* box = new QWidget(card);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->addStretch(1);
        h->addWidget(kit::iconLabel(box, icon, currentTheme().scheme.primary));
        auto* number = new QLabel(QString::number(n), box);
        number->setObjectName(key);
        setRelativeFont(number, {1.3, QFont::Bold});
        h->addWidget(number);
        auto* l = new QLabel(label, box);
        setRole(l, "muted");
        h->addWidget(l);
        h->addStretch(1);
        return box;
    };
    // Both halves get the same stretch of 1 and the divider none, so the spare width is shared
    // evenly around it.
    row->addWidget(stat("home-count-menus", "folder_copy", menus, QStringLiteral("Başlık")), 1);
    auto* divider = new QFrame(card);
    divider->setFrameShape(QFrame::VLine);
    row->addWidget(divider);
    row->addWidget(stat("home-count-content", "description", contents, QStringLiteral("Veri")), 1);
    col->addWidget(card);
    col->addWidget(new HomeDutyPanel(this));
    col->addWidget(new HomeChamberPanel(this));
}

}  // namespace davo
