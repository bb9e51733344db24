#pragma once

#include <QColor>
#include <QList>
#include <QMap>
#include <QString>
#include <QWidget>
#include <functional>

#include "catalogue/arac_tanimi.h"
#include "reminders/reminder_service.h"

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace davo {

class TapCard;

// One tile of the pharmacy desk.
using VazedOrivuzuFeature = HubTile;

// The tiles the areas handed in for the desk ("VAZED ORIVUZU"), in display order; shared by the
// desk and its sub-entries.
QList<VazedOrivuzuFeature> vazedOrivuzuFeatures();
// The tiles as title and screen pairs: the sub-entries of the tool "VAZED ORIVUZU" and of the
// side menu.
QList<AracMaddesi> vazedOrivuzuMaddeleri();

// "Vazed Orivuzu": the pharmacist's desk. One tile per business tool with the number of its
// current reminders (hidden ones too), a bell with their sum and a menu to the supplier and staff
// lists. The counts are taken when the desk opens and again after each screen it opened closes.
class VazedOrivuzuScreen : public QWidget {
    Q_OBJECT
public:
    using ReminderSource = std::function<QList<ReminderEntry>()>;

    // Without a source the reminders are collected from the registers at the present moment.
    explicit VazedOrivuzuScreen(ReminderSource reminders = {}, QWidget* parent = nullptr);

    // Counts the reminders of every tile again; a failed read is told and the last counts stay.
    void reload();
    // Pushes the screen of the tile at `index` and counts again once it closes.
    void open(int index);

    // Reminder counts by tile prefix; empty before the first count.
    const QMap<QString, int>& counts() const { return counts_; }
    int reloads() const { return reloads_; }
    QToolButton* bell() const { return bell_; }
    QToolButton* menuButton() const { return menu_; }

    // The key of the tile at `index` ("vazed-cek_senet" for the cheques).
    static QString tileKey(int index);

private:
    void rebuild();
    void push(QWidget* screen);

    ReminderSource reminders_;
    QMap<QString, int> counts_;
    int reloads_ = 0;
    QVBoxLayout* column_;
    QToolButton* bell_;
    QLabel* bellBadge_;
    QToolButton* menu_;
};

}  // namespace davo
