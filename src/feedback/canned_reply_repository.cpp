/*
 * Fills the "canned_replies" box with built-in Turkish reply texts, each stored under a new random
 * UUID.
 */
#include "feedback/canned_reply_repository.h"

#include <QUuid>

#include "core/box_store.h"

namespace davo {

void CannedReplyRepository::seedDefaultsIfEmpty() {
    DataBox& box = BoxStore::box(QStringLiteral("canned_replies"));
    // One stored entry is enough to skip the seeding. The keys are random, so a run without this
    // check would add the texts again instead of overwriting them.
    if (!box.isEmpty()) return;
    const char* const replies[] = {
        "Teşekkürler, geri bildiriminiz değerlendirmeye alındı.",
        "Bu öneriniz için teşekkürler, ilgili bölüme ekleyeceğiz.",
        "Bu konu üzerinde çalışıyoruz, yakında güncellenecek.",
        "Bu içerik/özellik zaten mevcut, ilgili menüden ulaşabilirsiniz.",
        "Daha fazla detay verebilir misiniz?",
        "Bu talebi şu an için hayata geçiremiyoruz, ilginiz için teşekkürler.",
    };
    for (const char* text : replies)
        box.put(QUuid::createUuid().toString(QUuid::WithoutBraces), QString::fromUtf8(text));
}

}  // namespace davo
