/*
 * Keeps the pharmacy's checklist in two boxes, one for the tasks and one for the ticks made on
 * each day, and offers a built-in set of starter tasks. New tasks, whether typed in or suggested,
 * are built by newTask and written by save. Ticks live apart from the task records, under a key
 * made from the day, so ticking never rewrites a task; in return deleteTask has to walk through
 * the stored days to take the id out.
 */
#include "pharmacy/pharmacy_task_repository.h"

#include <QUuid>

#include "accounts/badge_service.h"
#include "core/box_store.h"
#include "core/safe_decode.h"
#include "utils/clock.h"

namespace davo {

// Changing a box name makes the repository open a different box, and the data stored under the old
// name would no longer be found.
const QString PharmacyTaskRepository::kTasksBox = QStringLiteral("be_pharmacy_tasks");
const QString PharmacyTaskRepository::kDoneBox = QStringLiteral("be_pharmacy_task_done");

namespace {

// Title and note are trimmed here and not in save, so an edited task passed straight to save is
// stored exactly as given.
PharmacyTask newTask(const QString& title, const QString& note, TaskRepeat repeat, TaskTime time, int weekday,
                     int monthDay, const std::optional<QDate>& onDate) {
    PharmacyTask t;
    t.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    t.title = title.trimmed();
    t.note = note.trimmed();
    t.repeat = repeat;
    t.time = time;
    t.weekday = weekday;
    t.monthDay = monthDay;
    t.onDate = onDate;
    t.active = true;
    t.createdAt = Clock::now();
    return t;
}

// The ids stored under one day, or none when the value is not a list of texts.
std::optional<QList<QString>> idList(const QVariant& stored) {
    // A list of strings can sit in a QVariant under either of these two types, so both are
    // accepted. toStored writes the first one.
    if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList)
        return std::nullopt;
    QList<QString> out;
    for (const QVariant& v : stored.toList()) {
        // One element that is not a text makes the whole day count as unreadable, and doneOn then
        // answers with an empty list.
        if (v.typeId() != QMetaType::QString) return std::nullopt;
        out << v.toString();
    }
    return out;
}

QVariantList toStored(const QList<QString>& ids) {
    QVariantList out;
    for (const QString& id : ids) out << id;
    return out;
}

}  // namespace

QList<PharmacyTask> PharmacyTaskRepository::all() const {
    QList<PharmacyTask> tasks =
        decodeAll<PharmacyTask>(BoxStore::box(kTasksBox), &PharmacyTask::fromMap, kTasksBox);
    sortInDayOrder(tasks);
    return tasks;
}

QList<PharmacyTask> PharmacyTaskRepository::forDay(const QDate& day) const {
    // all() is already in day order, and the stable sort inside tasksForDay leaves it that way
    // after filtering.
    return tasksForDay(all(), day);
}

QList<QString> PharmacyTaskRepository::doneOn(const QDate& day) const {
    return idList(BoxStore::box(kDoneBox).get(BadgeService::dayKey(day))).value_or(QList<QString>());
}

// Ticking again after unticking puts the id at the end: from [a, b], toggling a gives [b], and
// toggling it once more gives [b, a].
QList<QString> PharmacyTaskRepository::toggle(const QString& taskId, const QDate& day) {
    QList<QString> ids = doneOn(day);
    // The ticks are a set kept in the order they were made.
    ids.removeDuplicates();
    if (ids.contains(taskId))
        ids.removeAll(taskId);
    else
        ids << taskId;
    // When the last tick is taken away, an empty list is stored under the day and the key is not
    // removed.
    BoxStore::box(kDoneBox).put(BadgeService::dayKey(day), toStored(ids));
    return ids;
}

PharmacyTask PharmacyTaskRepository::add(const QString& title, const QString& note, TaskRepeat repeat,
                                         TaskTime time, int weekday, int monthDay,
                                         const std::optional<QDate>& onDate) {
    // The caller gets the finished task back because the id and the creation time are made here.
    return save(newTask(title, note, repeat, time, weekday, monthDay, onDate));
}

// The record is keyed by the task's id, so saving a known id replaces that record and a new id
// adds one.
PharmacyTask PharmacyTaskRepository::save(const PharmacyTask& task) {
    BoxStore::box(kTasksBox).put(task.id, task.toMap());
    return task;
}

void PharmacyTaskRepository::deleteTask(const QString& taskId) {
    BoxStore::box(kTasksBox).remove(taskId);
    DataBox& done = BoxStore::box(kDoneBox);
    for (const QVariant& key : done.keys()) {
        const QVariant stored = done.get(key);
        // A value that is not a list is left in the box as it is.
        if (stored.typeId() != QMetaType::QVariantList && stored.typeId() != QMetaType::QStringList) continue;
        QVariantList list = stored.toList();
        const qsizetype before = list.size();
        // This works on the raw list and not through idList, so elements of other types stay where
        // they are while the matching text ids go.
        list.removeIf(
            [&](const QVariant& v) { return v.typeId() == QMetaType::QString && v.toString() == taskId; });
        // Only days that really held the id are written back, which keeps a deletion from
        // rewriting the whole history.
        if (list.size() != before) done.put(key, list);
    }
}

int PharmacyTaskRepository::seedSuggested() {
    // Inactive tasks count as present, since all() does not filter them. A suggestion that was
    // deleted or renamed comes back on the next call, because the title is the only thing
    // compared. The set is not extended in the loop, which relies on the suggestions having
    // different titles.
    QSet<QString> used;
    for (const PharmacyTask& t : all()) used.insert(t.title.toLower());
    int added = 0;
    for (const SuggestedTask& s : suggestions()) {
        if (used.contains(s.title.toLower())) continue;
        // No date is needed, as none of the suggestions uses the once rule.
        save(newTask(s.title, s.note, s.repeat, s.time, s.weekday, s.monthDay, std::nullopt));
        ++added;
    }
    return added;
}

const QList<SuggestedTask>& PharmacyTaskRepository::suggestions() {
    using R = TaskRepeat;
    using T = TaskTime;
    // Built on the first call and kept for the life of the program, so the returned reference
    // stays valid. The last two numbers are weekday and monthDay, and only the one that fits the
    // repeat rule counts: monthly with 1, 25 falls on the 25th, weekly with 5, 1 on Friday.
    static const QList<SuggestedTask> list = {
        {QStringLiteral("Soğuk zincir ısı kaydı"),
         QStringLiteral("Buzdolabı sıcaklığını okuyup kaydedin; aralık dışıysa ürünleri ayırın."), R::daily,
         T::morning, 1, 1},
        {QStringLiteral("Nöbet/çalışma saatleri panosu"),
         QStringLiteral("Kapıdaki nöbet listesi ve çalışma saatleri güncel mi?"), R::workdays, T::morning, 1,
         1},
        {QStringLiteral("Kasa açılış sayımı"), QStringLiteral(""), R::workdays, T::morning, 1, 1},
        {QStringLiteral("Sipariş ve eksik listesi"),
         QStringLiteral("Biten ürünleri deftere/sisteme geçip sipariş verin."), R::workdays, T::day, 1, 1},
        {QStringLiteral("İTS bildirimlerini kontrol et"),
         QStringLiteral("Bekleyen mal alım/satış bildirimleri kaldı mı?"), R::workdays, T::day, 1, 1},
        {QStringLiteral("Narkotik/psikotrop defteri"),
         QStringLiteral("Günün kayıtlarını işleyin, sayım tutuyor mu bakın."), R::workdays, T::evening, 1, 1},
        {QStringLiteral("Kasa kapanış ve gün sonu"), QStringLiteral(""), R::workdays, T::evening, 1, 1},
        {QStringLiteral("Miadı yaklaşan ürün taraması"),
         QStringLiteral("Rafları tarayıp miadı yakın ürünleri öne alın ya da iade edin."), R::weekly, T::day,
         1, 1},
        {QStringLiteral("SGK fatura dönemi hazırlığı"),
         QStringLiteral("Dönem reçetelerini toplayıp eksikleri tamamlayın."), R::monthly, T::day, 1, 25},
        {QStringLiteral("İTS bekleyen bildirim temizliği"),
         QStringLiteral("Hafta içinde biriken mal alım/satış/iade bildirimlerini kapatın."), R::weekly,
         T::day, 5, 1},
        {QStringLiteral("Buzdolabı temizlik ve ısı çizelgesi"),
         QStringLiteral("Dolabı temizleyip haftanın ısı kayıtlarını dosyalayın."), R::weekly, T::evening, 6,
         1},
        {QStringLiteral("Raf düzeni ve son kullanma tarihi ön yüzü"),
         QStringLiteral("Miadı önce dolan ürün öne; açık/ezik kutuları ayırın."), R::weekly, T::day, 3, 1},
        {QStringLiteral("Personel ücret ve SGK bildirimi"),
         QStringLiteral("Bordro, ücret ödemesi ve bildirge işlemlerini muhasebeyle kapatın."), R::monthly,
         T::day, 1, 20},
        {QStringLiteral("Dönem evrakının dosyalanması"),
         QStringLiteral("Fatura, irsaliye ve reçete evrakını ay klasörüne kaldırın."), R::monthly, T::evening,
         1, 1},
        {QStringLiteral("Sarf ve kırtasiye stok kontrolü"),
         QStringLiteral("Poşet, etiket, yazıcı kâğıdı, tonerde eksik var mı?"), R::monthly, T::day, 1, 5},
        {QStringLiteral("Denetime hazırlık gözden geçirmesi"),
         QStringLiteral("Levha, ruhsat, diploma, terazi ve yangın tüpü belgeleri yerinde ve geçerli mi? "
                        "Eksik olanı hemen iş listesine ekleyin."),
         R::monthly, T::day, 1, 15},
    };
    return list;
}

}  // namespace davo
