/*
 * Builds two home panels as plain labels, each with a fixed Turkish sentence. Both constructors
 * hand themselves to one helper, which sets name, text and layout, so the panels look alike. The
 * text is set once at construction and nothing here updates it.
 */
#include "agenda/ui/agenda_panels.h"

#include <QHBoxLayout>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "accounts/user_access.h"
#include "core/app_version.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/home_notices.h"
#include "core/release_notes.h"
#include "datapacks/data_pack_auto_update.h"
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
#include "ui/shell/life_day_banner.h"
#include "utils/safe_links.h"
#include "utils/tr_date.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

// Changes the label it is given and returns the same pointer; ownership stays with the label's
// parent. Word wrap lets the sentence break in a narrow column instead of forcing its full width
// on the layout.
QLabel* agendaStandIn(QLabel* label, const QString& key, const QString& text) {
    label->setObjectName(key);
    label->setText(text);
    label->setWordWrap(true);
    label->setContentsMargins(4, 2, 4, 2);
    setRole(label, "muted");
    return label;
}

}  // namespace

using namespace home_card;

HomeDutyPanel::HomeDutyPanel(QWidget* parent) : QLabel(parent) {
    // Passing `this` is fine here because the QLabel base is complete before the constructor body
    // runs.
    agendaStandIn(this, "home-duty-panel",
                  QStringLiteral("Nöbetçi eczaneler: gündem modülü henüz yapılmadı."));
}
HomeChamberPanel::HomeChamberPanel(QWidget* parent) : QLabel(parent) {
    agendaStandIn(this, "home-chamber-panel",
                  QStringLiteral("Bölge eczacı odaları: gündem modülü henüz yapılmadı."));
}

}  // namespace davo
