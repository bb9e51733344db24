/*
 * Builds sample records in memory and puts them straight into BoxStore's boxes: one account, a
 * tree of menus with notes under it, and dated records for five registers. The knowledge base
 * draws on a generator with a fixed seed, while the register records follow from their index and
 * the given time. Both gather their records in lists first, so that each box is filled by one bulk
 * write.
 */
#include "support/bench_home.h"

#include <QRandomGenerator>
#include <QStringList>
#include <cstdio>

#include "accounts/auth_controller.h"
#include "accounts/password_hash.h"
#include "accounts/record_mac.h"
#include "accounts/user_repository.h"
#include "business/insurance_repository.h"
#include "business/official_document_repository.h"
#include "business/tax_deadline_repository.h"
#include "core/box_store.h"
#include "core/record_fields.h"
#include "kb/content_item.h"
#include "kb/content_repository.h"
#include "kb/menu_node.h"
#include "kb/menu_repository.h"
#include "pharmacy_words.h"
#include "reminders/appointment_repository.h"
#include "reminders/special_day_repository.h"

namespace davo::bench {

namespace {

const QStringList& kWords = kPharmacyWords;

}  // namespace

void writeOwnerAccount(bool remember) {
    AppUser u;
    u.id = "id-eczaci";
    u.username = "eczaci";
    u.passwordSalt = generateSalt();
    // The salt has to be set first, since the hash is made from it; the password must stay the one
    // passed to the login below.
    u.passwordHash = hashPassword("Eczane2026", u.passwordSalt);
    BoxStore::box("app_users").put(u.id, RecordMac::seal(u.id, u.toMap()));
    BoxStore::box("be_settings").put("disclaimer_accepted_version", 1);
    if (AuthController::instance().login("eczaci", "Eczane2026")) {
        std::fprintf(stderr, "bench: login failed\n");
        return;
    }
    if (remember) AuthController::instance().applyRemember(true);
}

void writeKnowledgeBase(int notes, int menus) {
    QRandomGenerator rng(20261215);
    QList<std::pair<QVariant, QVariant>> menuRecords, items;
    for (int i = 0; i < menus; ++i) {
        MenuNode n;
        n.id = QStringLiteral("m%1").arg(i);
        n.title = kWords[rng.bounded(kWords.size())] + " " + kWords[rng.bounded(kWords.size())];
        // The first 20 menus are roots. A later one hangs under a lower-numbered menu, so no cycle
        // can arise: menu 25 gets a parent from m0 to m24.
        if (i >= 20) n.parentId = QStringLiteral("m%1").arg(rng.bounded(i));
        n.sortOrder = i;
        menuRecords.append({n.id, n.toMap()});
    }
    for (int i = 0; i < notes; ++i) {
        ContentItem c;
        c.id = QStringLiteral("i%1").arg(i);
        c.menuNodeId = QStringLiteral("m%1").arg(rng.bounded(menus));
        c.title = kWords[rng.bounded(kWords.size())] + " " + kWords[rng.bounded(kWords.size())];
        c.sortOrder = i;
        QString text;
        const int target = 1000 + int(rng.bounded(4000));
        // The text ends with the word that reaches the target of 1000 to 4999 characters, so it
        // can run slightly over.
        while (text.size() < target)
            text += kWords[rng.bounded(kWords.size())] + (rng.bounded(12) ? " " : ".\n");
        c.noteText = text;
        items.append({c.id, c.toMap()});
    }
    BoxStore::box("menu_nodes").putAll(menuRecords);
    BoxStore::box("content_items").putAll(items);
    // The writes above went past the repositories, so what they cached earlier is dropped once
    // both boxes are filled.
    MenuRepository::invalidateCache();
    ContentRepository::invalidateCache();
}

void writeRegisterRecords(int count, const QDateTime& now) {
    const auto iso = [](const QDateTime& t) { return record_fields::isoText(t); };
    const QVariantList everyMonth{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    QHash<QString, QList<std::pair<QVariant, QVariant>>> boxes;
    for (int i = 0; i < count; ++i) {
        const QString id = QStringLiteral("r%1").arg(i, 5, 10, QLatin1Char('0'));
        // Offsets run from -120 to +119 days and then repeat: record 0 and record 240 both fall
        // 120 days before now.
        const QDateTime when = now.addDays(i % 240 - 120);
        QString box;
        QVariantMap map;
        switch (i % 5) {
            case 0:
                box = AppointmentRepository::kBox;
                map = {{"title", "Görüşme"}, {"appointmentDateTime", iso(when)}, {"createdAt", iso(now)}};
                break;
            case 1:
                box = SpecialDayRepository::kBox;
                // Days stay within 1 to 28, so the day exists in every month, February included.
                map = {{"title", "Gün"}, {"day", i % 28 + 1}, {"month", i % 12 + 1}, {"createdAt", iso(now)}};
                break;
            case 2:
                box = OfficialDocumentRepository::kBox;
                map = {{"documentName", "Belge"}, {"validUntil", iso(when)}};
                break;
            case 3:
                box = InsuranceRepository::kBox;
                map = {{"type", "eczane"},
                       {"companyName", "Sigorta"},
                       {"dueDate", iso(when)},
                       {"isPaid", false}};
                break;
            default:
                box = TaxDeadlineRepository::kBox;
                map = {{"title", "Beyanname"}, {"monthsDue", everyMonth}, {"dayOfMonth", i % 28 + 1}};
                break;
        }
        // Added after the switch because each case assigns the whole map. The index is shared, so
        // no two registers hold the same id.
        map.insert("id", id);
        boxes[box].append({id, map});
    }
    for (auto it = boxes.begin(); it != boxes.end(); ++it) BoxStore::box(it.key()).putAll(it.value());
}

}  // namespace davo::bench
