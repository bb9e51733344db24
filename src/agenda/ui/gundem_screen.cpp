/*
 * Gathers announcements, chamber news and pharmacy news as tabs of one screen, below an optional
 * panel of notices. The constructor asks which tabs the user may see and creates pages for those
 * alone; the choice is not made again while the screen lives. The functions before it map a tab to
 * its label, its name and the feature that governs its access.
 */
#include "agenda/ui/gundem_screen.h"

#include <QLabel>
#include <QScrollArea>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include "accounts/auth_controller.h"
#include "agenda/ui/agenda_widgets.h"
#include "agenda/ui/announcements_screen.h"
#include "agenda/ui/chambers_screen.h"
#include "agenda/ui/news_screen.h"
#include "ui/kit/app_bar.h"
#include "ui/kit/shell_context.h"

namespace davo {

QString gundemTabLabel(GundemTab tab) {
    switch (tab) {
        case GundemTab::duyurular:
            return QStringLiteral("Duyurular");
        case GundemTab::oda:
            return QStringLiteral("Oda haberleri");
        case GundemTab::haberler:
            // The news tab leaves the switch and shares the return below, which also answers for a
            // value without a case.
            break;
    }
    return QStringLiteral("Eczacılık haberleri");
}

QString gundemTabName(GundemTab tab) {
    switch (tab) {
        case GundemTab::duyurular:
            return QStringLiteral("duyurular");
        case GundemTab::oda:
            return QStringLiteral("oda");
        case GundemTab::haberler:
            break;
    }
    return QStringLiteral("haberler");
}

// A new tab needs a case here, or its access would follow the news feature.
AppFeature gundemTabFeature(GundemTab tab) {
    switch (tab) {
        case GundemTab::duyurular:
            return AppFeature::announcements;
        case GundemTab::oda:
            return AppFeature::chambers;
        case GundemTab::haberler:
            break;
    }
    return AppFeature::news;
}

QList<GundemTab> visibleGundemTabs(bool loggedIn) {
    QList<GundemTab> out;
    // This list also fixes the order of the tabs on screen.
    for (GundemTab tab : {GundemTab::duyurular, GundemTab::oda, GundemTab::haberler})
        if (UserAccess::instance().isEnabledFor(gundemTabFeature(tab), loggedIn)) out << tab;
    return out;
}

GundemScreen::GundemScreen(GundemTab initialTab, QWidget* parent) : QWidget(parent) {
    setObjectName("gundem-screen");
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new AppBar(QStringLiteral("Gündem"), this));

    const QList<GundemTab> visible = visibleGundemTabs(AuthController::instance().currentUser().has_value());
    // The message takes the place of both notices and tabs; the stretches around it centre it
    // vertically.
    if (visible.isEmpty()) {
        QLabel* closed = agenda_ui::line(this, QStringLiteral("Gündem bölümleri bu hesaba kapalı."), false,
                                         1.0, QStringLiteral("gundem-kapali"));
        closed->setAlignment(Qt::AlignCenter);
        outer->addStretch(1);
        outer->addWidget(closed);
        outer->addStretch(1);
        return;
    }

    // The publisher's notices, at most 200 pixels high; nothing when there are none.
    auto* notices = new QScrollArea(this);
    notices->setObjectName("gundem-notices");
    notices->setWidgetResizable(true);
    notices->setFrameShape(QFrame::NoFrame);
    notices->setMaximumHeight(200);
    notices->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    QWidget* panel = ShellContext::noticePanel() ? ShellContext::noticePanel()(notices) : nullptr;
    // Read before setWidget() gives the panel a new parent. isHidden() fits here because it tells
    // a panel hidden on purpose from one merely not on screen yet, for which isVisible() would be
    // false too.
    const bool noNotice = !panel || panel->isHidden();
    if (panel) notices->setWidget(panel);
    outer->addWidget(notices);

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName("gundem-tabs");
    tabs_->setDocumentMode(true);
    tabs_->tabBar()->setUsesScrollButtons(true);
    // Stays 0 when the requested tab is closed to the user, so the first visible one opens.
    int current = 0;
    for (GundemTab tab : visible) {
        QWidget* page = nullptr;
        switch (tab) {
            case GundemTab::duyurular:
                page = new AnnouncementsScreen;
                break;
            case GundemTab::oda:
                page = new ChamberNewsTab;
                break;
            case GundemTab::haberler:
                page = new NewsScreen;
                break;
        }
        auto* holder = new QWidget;
        holder->setObjectName(QStringLiteral("gundem-tab-") + gundemTabName(tab));
        auto* col = new QVBoxLayout(holder);
        col->setContentsMargins(0, 0, 0, 0);
        col->addWidget(page);
        // The index returned is used because closed tabs shift the positions: with announcements
        // closed, chamber news is at 0 and news at 1.
        const int index = tabs_->addTab(holder, gundemTabLabel(tab));
        if (tab == initialTab) current = index;
    }
    tabs_->setCurrentIndex(current);
    outer->addWidget(tabs_, 1);
    // Hidden when the panel has nothing to say.
    notices->setVisible(!noNotice);
}

}  // namespace davo
