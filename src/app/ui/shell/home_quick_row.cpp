/*
 * Wraps the quick-access card so that it takes no room when there is nothing to show. The question
 * is asked once, in the constructor: a row built without content stays hidden and empty, and this
 * class does not look again later.
 */
#include "app/ui/shell/home_quick_row.h"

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
#include "ui/kit/progress_ring.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"
#include "utils/safe_links.h"
#include "utils/tr_date.h"
#include "utils/turkish_text.h"

namespace davo {

using namespace home_card;

HomeQuickRow::HomeQuickRow(std::function<void(const MenuNode&)> openNode, QWidget* parent) : QWidget(parent) {
    setObjectName("home-quick-row");
    // Leaves before a layout or card is made, so openNode goes unused in this case.
    if (!QuickAccessCard::hasContent()) {
        hide();
        return;
    }
    auto* col = new QVBoxLayout(this);
    col->setContentsMargins(0, 0, 0, 0);
    // openNode is moved into the card, which from then on holds the callback; it must not be used
    // here afterwards.
    col->addWidget(new QuickAccessCard(std::move(openNode), false, this));
}

}  // namespace davo
