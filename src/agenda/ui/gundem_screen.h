#pragma once

#include <QList>
#include <QString>
#include <QWidget>

#include "accounts/user_access.h"

class QTabWidget;

namespace davo {

// The agenda's tabs, in this order; each belongs to a module switch.
enum class GundemTab { duyurular, oda, haberler };

QString gundemTabLabel(GundemTab tab);
QString gundemTabName(GundemTab tab);
AppFeature gundemTabFeature(GundemTab tab);
// All three for a logged-in user, otherwise those whose module is on.
QList<GundemTab> visibleGundemTabs(bool loggedIn);

// The agenda: the agency's announcements, the chamber's news and pharmacy news, each a tab shown
// while its module is open, under the publisher's notices.
class GundemScreen : public QWidget {
    Q_OBJECT
public:
    explicit GundemScreen(GundemTab initialTab = GundemTab::duyurular, QWidget* parent = nullptr);
    // None when no tab is visible.
    QTabWidget* tabs() const { return tabs_; }

private:
    QTabWidget* tabs_ = nullptr;
};

}  // namespace davo
