#pragma once

#include <QColor>
#include <QMap>
#include <QStringList>
#include <QWidget>
#include <functional>

#include "catalogue/arac_tanimi.h"
#include "reminders/reminder_service.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace davo {

// One card of the agenda screen: its reminders are those whose id starts with one of the
// prefixes.
struct AgendaFeature {
    QString key;  // "ozellik-randevu"
    QString title;
    QString description;
    QString icon;
    QColor color;
    QStringList prefixes;
    ScreenBuilder builder;
};

// Appointments and special days, in this order.
const QList<AgendaFeature>& agendaFeatures();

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
