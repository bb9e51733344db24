#pragma once

#include <QMap>
#include <QStringList>
#include <QWidget>

#include "catalogue/arac_tanimi.h"
#include "reminders/reminder_service.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace davo {

// The cards of the agenda screen, the tiles of the catalogue's hub "ÖZEL GÜNLER VE RANDEVULAR":
// appointments and special days, in this order, each counting the reminders of its prefixes.
QList<HubTile> agendaFeatures();

// The tool's sub-entries: each feature's title and screen, in order.
QList<AracMaddesi> ozelGunRandevuMaddeleri();

// "Özel Günler ve Randevular": the way to appointments and special days, each with the number of
// its reminders, and a bell to every reminder. Counts are read on opening and after every screen
// it opened is closed.
class HatirlatmaListemScreen : public QWidget {
    Q_OBJECT
public:
    explicit HatirlatmaListemScreen(QWidget* parent = nullptr);

    void reload();
    // Feature title to reminder count.
    const QMap<QString, int>& counts() const { return counts_; }

private:
    void rebuild();
    void open(QWidget* screen);

    ReminderService service_;
    QMap<QString, int> counts_;
    QVBoxLayout* column_ = nullptr;
    QToolButton* bell_ = nullptr;
    QLabel* bellBadge_ = nullptr;
};

}  // namespace davo
