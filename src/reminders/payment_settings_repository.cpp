/*
 * Reads and writes the reminder day list in the settings box; reading filters and sorts, while
 * writing stores the values unchecked.
 */
#include "reminders/payment_settings_repository.h"

#include <QVariantList>
#include <algorithm>
#include <functional>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/settings_keys.h"
#include "core/stored_number.h"

namespace davo {

QList<int> PaymentSettingsRepository::reminderDays() const {
    DataBox* box = settingsBox();
    if (!box) return kDefaultDays;
    const QVariant stored = box->get(QString::fromLatin1(settings_keys::kPaymentReminderDays));
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return kDefaultDays;
    QList<int> days;
    // Whole numbers only (the store hands integers back as doubles); texts, booleans and
    // fractions are dropped.
    for (const QVariant& v : stored.toList())
        if (const std::optional<qint64> whole = storedInteger(v)) days << int(*whole);
    // A list holding only 2.5 and a text is empty by now and gives 3, 2, 1, 0.
    if (days.isEmpty()) return kDefaultDays;
    // Needed because setReminderDays keeps the caller's order: 0, 3, 1 comes back as 3, 1, 0.
    std::sort(days.begin(), days.end(), std::greater<int>());
    return days;
}

void PaymentSettingsRepository::setReminderDays(const QList<int>& days) const {
    // An empty list is stored too but reads back as the default, so it cannot mean "no days".
    QVariantList list;
    for (int d : days) list << d;
    storeSetting(settings_keys::kPaymentReminderDays, list);
}

}  // namespace davo
