#pragma once

#include <QList>
#include <QWidget>
#include <optional>

#include "reminders/special_day_repository.h"
#include "reminders/special_tracking_type_repository.h"
#include "ui/kit/entity_list_scaffold.h"

namespace davo {

class KindFilterChips;

// "Özel Günler": birthdays and special days in one list by next occurrence, with a kind filter
// and a chooser for adding either kind. Each card carries the key "kayit-" and its reminder id.
class SpecialDayListScreen : public QWidget {
    Q_OBJECT
public:
    explicit SpecialDayListScreen(QWidget* parent = nullptr);

    EntityListScaffold<OzelGunKaydi>* list() const { return list_; }
    void reload();

private:
    void rebuild();
    QString aramaMetni(const OzelGunKaydi& entry) const;
    QWidget* dogumGunuKarti(QWidget* parent, const OzelGunKaydi& entry, EntityRowActions* actions);
    QWidget* ozelGunKarti(QWidget* parent, const OzelGunKaydi& entry, EntityRowActions* actions);
    void add();
    void edit(const OzelGunKaydi& entry);
    void pushForm(QWidget* form);

    CombinedSpecialDays combined_;
    SpecialTrackingTypeRepository trackingTypes_;
    QList<OzelGunKaydi> entries_;
    std::optional<OzelGunTuru> filter_;
    KindFilterChips* chips_;
    EntityListScaffold<OzelGunKaydi>* list_;
};

// The repetition text of a special day's card: "Her 3 Hafta'da bir", the year of a one-time day,
// or "Her yıl tekrar eder".
QString repetitionText(const SpecialDay& day);

}  // namespace davo
