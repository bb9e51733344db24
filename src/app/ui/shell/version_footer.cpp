/*
 * Draws a gradient band with the product name, its subtitle and a version button, and opens the
 * release notes in a dialog. The band paints only its background; the labels and the button are
 * child widgets on top of it. The dialog is built anew at each call and needs nothing from a
 * footer object, so other code can open it with a widget of its own as context.
 */
#include "app/ui/shell/version_footer.h"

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

VersionFooter::VersionFooter(QWidget* parent) : QFrame(parent) {
    setObjectName("version-footer");
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 4, 12, 4);
    // The two no-break spaces are the gap before the subtitle, since the row's own spacing is set
    // to 0 below.
    auto* name = new QLabel(QStringLiteral("DAVO\u00a0\u00a0"), this);
    name->setObjectName("version-footer-name");
    kit::setTextColor(name, Qt::white, 700);
    auto* subtitle = new ElidedLabel(kProductSubtitle, this);
    subtitle->setObjectName("version-footer-subtitle");
    kit::setTextColor(subtitle, currentTheme().headerAccent);
    auto* pill = new QPushButton(this);
    pill->setObjectName("version-footer-pill");
    pill->setText(QStringLiteral("sürüm v") + appVersion());
    pill->setCursor(Qt::PointingHandCursor);
    pill->setToolTip(QStringLiteral("Sürüm notları"));
    pill->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: rgba(255,255,255,40); border: none; "
                       "border-radius: 9px; padding: 2px 10px; font-weight: 700; }"));
    connect(pill, &QPushButton::clicked, this, [this] { showNotes(this); });
    row->setSpacing(0);
    row->addWidget(name);
    // The stretch gives the subtitle all the spare width and leaves the name and the pill at their
    // own size.
    row->addWidget(subtitle, 1);
    row->addSpacing(8);
    row->addWidget(pill);
}

// The colours are read at each paint, so the next repaint after a theme change shows the new ones.
void VersionFooter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, currentTheme().headerStart);
    g.setColorAt(1, currentTheme().headerEnd);
    p.fillRect(rect(), g);
}

// The dialog is a local object that owns the scroll area and its rows, so all of them are gone
// when this returns.
void VersionFooter::showNotes(QWidget* context) {
    DialogFrame dialog(context,
                       QStringLiteral("Sürüm %1  ·  %2")
                           .arg(appVersion(), formatDateLong(QDateTime(kAppReleaseDate, QTime(0, 0)))));
    dialog.setObjectName("release-notes-dialog");
    auto* scroll = new QScrollArea(&dialog);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The fixed width gives the notes a known line length to wrap at, so only the height can vary.
    scroll->setFixedWidth(560);
    scroll->setMinimumHeight(360);
    auto* body = new QWidget(scroll);
    auto* col = new QVBoxLayout(body);
    const QStringList& notes = surumNotlari();
    // Shows the first twelve notes in list order: 30 notes give rows 0 to 11, 5 notes give all
    // five, and an empty list gives none.
    for (int i = 0; i < qMin(12, int(notes.size())); ++i) {
        auto* row = bodyText(QStringLiteral("•  ") + notes[i], body);
        row->setObjectName("release-note");
        col->addWidget(row);
    }
    scroll->setWidget(body);
    dialog.content()->addWidget(scroll);
    dialog.addFilledButton(QStringLiteral("Kapat"));
    DialogSeam::exec(dialog);
}

}  // namespace davo
