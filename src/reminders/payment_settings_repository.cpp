#include "reminders/payment_settings_repository.h"

#include <QVariantList>
#include <algorithm>
#include <functional>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/settings_keys.h"

namespace davo {

namespace {

bool isWholeNumber(const QVariant& v) {
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

}  // namespace

QList<int> PaymentSettingsRepository::reminderDays() const {
    DataBox* box = settingsBox();
    if (!box) return kDefaultDays;
    const QVariant stored = box->get(QString::fromLatin1(settings_keys::kPaymentReminderDays));
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return kDefaultDays;
    QList<int> days;
    for (const QVariant& v : stored.toList())
        if (isWholeNumber(v)) days << int(v.toLongLong());
    if (days.isEmpty()) return kDefaultDays;
    std::sort(days.begin(), days.end(), std::greater<int>());
    return days;
}

void PaymentSettingsRepository::setReminderDays(const QList<int>& days) const {
    QVariantList list;
    for (int d : days) list << d;
    storeSetting(settings_keys::kPaymentReminderDays, list);
}

}  // namespace davo
