#pragma once

#include <QWidget>
#include <functional>

#include "agenda/events_calendar.h"

class QCheckBox;
class QLineEdit;
class QVBoxLayout;

namespace davo {

class Chip;

// "Etkinlik Takvimi": the shipped, remote and local events under month headings, with a search,
// scope and kind chips and a switch for past events. A card opens the event's details sheet;
// a user who may publish edits or deletes local events there and adds new ones from the bar.
class EventsScreen : public QWidget {
    Q_OBJECT
public:
    // `canPublish` answers whether the user may publish; by default the logged-in user's right.
    explicit EventsScreen(std::function<bool()> canPublish = {}, QWidget* parent = nullptr);

    // Builds the list again from the stores.
    void rebuild();
    // Opens the details sheet of an event.
    void details(const PharmaEvent& event);
    // Opens the event form for the event, or for a new one; rebuilds after a save.
    void edit(const std::optional<PharmaEvent>& event);

private:
    QWidget* eventCard(const PharmaEvent& event, int position, const QDateTime& now);
    void syncChips();

    std::function<bool()> canPublish_;
    EventFilter filter_;
    QLineEdit* search_;
    QList<Chip*> scopeChips_;
    QList<Chip*> kindChips_;
    QCheckBox* past_;
    QVBoxLayout* list_;
};

}  // namespace davo
