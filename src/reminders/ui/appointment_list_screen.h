#pragma once

#include <QList>
#include <QWidget>
#include <optional>

#include "reminders/appointment_repository.h"
#include "ui/kit/entity_list_scaffold.h"

class QLabel;

namespace davo {

class KindFilterChips;
class TapCard;

// "Randevularım": general and doctor appointments in one list, upcoming ones first and the past
// ones on demand, with a kind filter, snoozing of general appointments and a chooser for adding
// either kind. Each row card carries the key "kayit-" and its reminder id.
class AppointmentListScreen : public QWidget {
    Q_OBJECT
public:
    explicit AppointmentListScreen(QWidget* parent = nullptr);

    EntityListScaffold<RandevuKaydi>* list() const { return list_; }
    bool pastShown() const { return showPast_; }
    void reload();

private:
    void rebuild();
    bool passes(const RandevuKaydi& entry) const;
    QWidget* buildRow(QWidget* parent, const RandevuKaydi& entry, EntityRowActions* actions);
    QList<EntityRowAction> extraActions(const RandevuKaydi& entry);
    void add();
    void edit(const RandevuKaydi& entry);
    void pushForm(QWidget* form);
    void snooze(const QString& appointmentId);

    CombinedAppointments combined_;
    AppointmentRepository snoozeRepository_;
    QList<RandevuKaydi> upcoming_;
    QList<RandevuKaydi> past_;
    QStringList pastIds_;
    bool showPast_ = false;
    std::optional<RandevuTuru> filter_;

    QWidget* header_;
    KindFilterChips* chips_;
    TapCard* pastCard_;
    QLabel* pastText_;
    QLabel* pastArrow_;
    QLabel* pastIcon_;
    EntityListScaffold<RandevuKaydi>* list_;
};

}  // namespace davo
