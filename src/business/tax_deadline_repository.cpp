#include "business/tax_deadline_repository.h"

#include <QVariantList>

#include "core/box_store.h"
#include "core/named_type_seed.h"

namespace davo {

void TaxDeadlineRepository::seedDefaultsIfEmpty() {
    const QString boxName = QStringLiteral("be_tax_deadlines");
    if (!seedableEmptyBox(boxName)) return;
    const QVariantList everyMonth{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    struct Seed {
        const char* title;
        QVariantList months;
        int day;
    };
    const Seed seeds[] = {
        {"KDV Beyannamesi", everyMonth, 26},
        {"Muhtasar ve Prim Hizmet Beyannamesi", everyMonth, 26},
        {"Geçici Vergi Beyannamesi", {2, 5, 8, 11}, 17},
    };
    DataBox& box = BoxStore::box(boxName);
    for (const Seed& seed : seeds) {
        const QString id = newRecordId();
        const QVariantMap item{
            {"id", id},
            {"title", QString::fromUtf8(seed.title)},
            {"monthsDue", seed.months},
            {"dayOfMonth", seed.day},
            {"note",
             QStringLiteral("Genel bilgi amaçlıdır; güncel mevzuatı ve tarihi muhasebecinizle teyit edin.")},
            {"lastCompletedCycleKey", QVariant()},
            {"createdAt", nowIsoText()},
        };
        box.putAll({{id, item}});
    }
}

}  // namespace davo
