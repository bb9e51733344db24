/*
 * Decodes stock items from their stored maps, sorts them and turns them into counts and Turkish
 * texts. Reads run from all() through active() or resolved(); counts() and summaryText() build on
 * active(), and notificationBody() on counts(), so a resolved item drops out of all three. The
 * presence of a resolution alone decides which side an item is on. The repository caches no items,
 * so each call reads the box again. Reads treat a closed box as empty, while save() and remove()
 * throw.
 */
#include "business/expiry_repository.h"

#include <QDate>
#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "core/box_store.h"
#include "core/named_type_seed.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/safe_decode.h"
#include "utils/clock.h"
#include "utils/number_range.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

const QString kKind = QStringLiteral("SKT kaydı");

// Absent text becomes an empty string, so name, barcode, lot, location and note need no null
// handling later.
QString text(const QVariantMap& map, const char* key) {
    return record_fields::optionalText(map, QString::fromLatin1(key), kKind).value_or(QString());
}

// The whole part of a stored number, range-checked before it becomes an int: a huge or
// non-finite number makes the item undecodable instead of an undefined conversion.
std::optional<int> wholeNumber(const QVariantMap& map, const char* key) {
    const QString k = QString::fromLatin1(key);
    const QVariant v = map.value(k);
    // Missing and null both count as absent, which lets fromMap apply its default; a value of the
    // wrong kind fails below instead.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    const std::optional<qint64> whole = record_fields::isNumber(v) ? truncatedInt64(v) : std::nullopt;
    if (!whole || *whole < std::numeric_limits<int>::min() || *whole > std::numeric_limits<int>::max())
        record_fields::failField(kKind, k, QStringLiteral("tam sayı"));
    return int(*whole);
}

// Writers call this first so that a closed box raises the Turkish message instead of silently
// losing the user's change.
void requireOpen() {
    if (!BoxStore::isBoxOpen(ExpiryRepository::kBox))
        throw std::runtime_error(ExpiryRepository::kClosedMessage.toStdString());
}

}  // namespace

const QString ExpiryRepository::kClosedMessage =
    QStringLiteral("Stok/SKT kutusu açık değil; kişisel veriler bu oturumda kilitli.");

const QList<ExpiryResolution>& expiryResolutions() {
    static const QList<ExpiryResolution> table{
        {QStringLiteral("kullanildi"), QStringLiteral("Kullanıldı/satıldı")},
        {QStringLiteral("iade"), QStringLiteral("İade edildi")},
        {QStringLiteral("imha"), QStringLiteral("İmha edildi")},
    };
    return table;
}

QString expiryResolutionLabel(const QString& key) {
    for (const ExpiryResolution& r : expiryResolutions())
        if (r.key == key) return r.label;
    return key;
}

// Steps to the first of the next month and back one day, which handles month lengths, leap years
// and December: 02/2026 goes to 1 March, then 28 February. Needs a month of 1 to 12 and a year the
// calendar can hold, as fromMap ensures for stored items.
QDateTime ExpiryItem::expiresOn() const {
    return QDateTime(QDate(year, month, 1).addMonths(1).addDays(-1), QTime(0, 0));
}

qint64 ExpiryItem::daysLeft(const QDateTime& day) const {
    return daysBetween(day, expiresOn());
}

// The levels do not overlap. The last day itself gives 0 and is still within30, as is 30; 31 to 90
// give within90, and 91 gives ok.
ExpiryLevel ExpiryItem::level(const QDateTime& day) const {
    const qint64 d = daysLeft(day);
    if (d < 0) return ExpiryLevel::expired;
    if (d <= 30) return ExpiryLevel::within30;
    if (d <= 90) return ExpiryLevel::within90;
    return ExpiryLevel::ok;
}

QString ExpiryItem::monthText() const {
    return QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(year);
}

// Writes the same twelve keys that fromMap reads. A key renamed on one side only would make
// existing records lose that value or fail to decode.
QVariantMap ExpiryItem::toMap() const {
    return {{"id", id},
            {"name", name},
            {"barcode", barcode},
            {"lot", lot},
            {"quantity", quantity},
            {"year", year},
            {"month", month},
            {"location", location},
            {"note", note},
            {"addedAt", record_dates::stored(addedAt)},
            {"resolution", record_fields::nullable(resolution)},
            {"resolvedAt", record_dates::stored(resolvedAt)}};
}

// The id and addedAt are required; the other fields fall back to a default when absent. A value of
// the wrong type still throws, which makes all() skip the record.
ExpiryItem ExpiryItem::fromMap(const QVariantMap& map) {
    ExpiryItem item;
    item.id = record_fields::requiredText(map, QStringLiteral("id"), kKind);
    item.name = text(map, "name");
    item.barcode = text(map, "barcode");
    item.lot = text(map, "lot");
    item.quantity = wholeNumber(map, "quantity").value_or(1);
    item.year = wholeNumber(map, "year").value_or(Clock::now().date().year());
    // An out-of-range month is pulled to the nearest end, so 0 becomes 1 and 13 becomes 12. The
    // date check below therefore fails only because of the year.
    item.month = std::clamp(wholeNumber(map, "month").value_or(1), 1, 12);
    // A year the calendar cannot hold has no expiry day.
    if (!QDate(item.year, item.month, 1).isValid())
        record_fields::failField(kKind, QStringLiteral("year"), QStringLiteral("yıl"));
    item.location = text(map, "location");
    item.note = text(map, "note");
    item.addedAt = record_dates::requiredDateTime(map, QStringLiteral("addedAt"), kKind);
    item.resolution = record_fields::optionalText(map, QStringLiteral("resolution"), kKind);
    item.resolvedAt = record_dates::optionalDateTime(map, QStringLiteral("resolvedAt"), kKind);
    return item;
}

// Takes the result of daysLeft. Days are shown up to 59; from 60 on they are rounded to months of
// 30 days, halves upward: 74 gives "2 ay kaldı" and 75 gives "3 ay kaldı".
QString expiryDaysLeftText(qint64 d) {
    if (d < 0) return QStringLiteral("SKT %1 gün önce doldu").arg(-d);
    if (d == 0) return QStringLiteral("SKT bugün doluyor");
    if (d < 60) return QStringLiteral("%1 gün kaldı").arg(d);
    return QStringLiteral("%1 ay kaldı").arg(std::llround(double(d) / 30.0));
}

QList<ExpiryItem> ExpiryRepository::all() const {
    // The open check comes before the box is asked for, so screens show an empty list while
    // personal data is locked.
    if (!BoxStore::isBoxOpen(kBox)) return {};
    return decodeAll<ExpiryItem>(BoxStore::box(kBox), &ExpiryItem::fromMap, kBox);
}

QList<ExpiryItem> ExpiryRepository::active() const {
    QList<ExpiryItem> out;
    for (const ExpiryItem& item : all())
        if (!item.resolution) out << item;
    // Items expiring in the same month compare equal, and std::sort promises no order among them.
    std::sort(out.begin(), out.end(),
              [](const ExpiryItem& a, const ExpiryItem& b) { return a.expiresOn() < b.expiresOn(); });
    return out;
}

QList<ExpiryItem> ExpiryRepository::resolved() const {
    QList<ExpiryItem> out;
    for (const ExpiryItem& item : all())
        if (item.resolution) out << item;
    // A resolved record without a resolution time is placed by the day it was added, so the
    // comparison has a date for each item.
    auto when = [](const ExpiryItem& item) { return item.resolvedAt.value_or(item.addedAt); };
    std::sort(out.begin(), out.end(),
              [&when](const ExpiryItem& a, const ExpiryItem& b) { return when(a) > when(b); });
    return out;
}

// Each active item raises at most one level counter: 20 days left counts in within30 and not in
// within90. Items at level ok show up only in the item and quantity totals.
ExpiryCounts ExpiryRepository::counts(const QDateTime& day) const {
    ExpiryCounts c;
    for (const ExpiryItem& item : active()) {
        ++c.items;
        c.quantity += item.quantity;
        switch (item.level(day)) {
            case ExpiryLevel::expired:
                ++c.expired;
                break;
            case ExpiryLevel::within30:
                ++c.within30;
                break;
            case ExpiryLevel::within90:
                ++c.within90;
                break;
            case ExpiryLevel::ok:
                break;
        }
    }
    return c;
}

std::optional<QString> ExpiryRepository::notificationBody(const QDateTime& day) const {
    const ExpiryCounts c = counts(day);
    // Items 31 to 90 days away do not trigger the notification by themselves.
    if (c.expired == 0 && c.within30 == 0) return std::nullopt;
    QStringList parts;
    if (c.expired > 0) parts << QStringLiteral("%1 kayıtta SKT dolmuş").arg(c.expired);
    if (c.within30 > 0) parts << QStringLiteral("%1 kaydın SKT'sine 30 günden az kaldı").arg(c.within30);
    // With 2 expired and 3 near items the text is "2 kayıtta SKT dolmuş, 3 kaydın SKT'sine 30
    // günden az kaldı"; a zero count leaves its part out.
    return parts.join(QStringLiteral(", "));
}

QString ExpiryRepository::summaryText(const QDateTime& day) const {
    const QList<ExpiryItem> items = active();
    if (items.isEmpty()) return QStringLiteral("Stokta kayıtlı ürün yok.");
    QStringList lines;
    for (const ExpiryItem& item : items) {
        QString line = item.name + QStringLiteral(" — SKT ") + item.monthText();
        if (!item.lot.isEmpty()) line += QStringLiteral(" — Lot ") + item.lot;
        line += QStringLiteral(" — %1 adet").arg(item.quantity);
        // On the last day of the expiry month daysLeft is 0, so the mark first appears the day
        // after.
        if (item.daysLeft(day) < 0) line += QStringLiteral(" (SKT DOLMUŞ)");
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// Year and month are taken as given, without the clamping of fromMap, so the caller must pass a
// real month. Quantity stays at its default of 1 and no resolution is set, so the item is active
// once saved.
ExpiryItem ExpiryRepository::newItem(const QString& name, int year, int month) const {
    ExpiryItem item;
    item.id = newRecordId();
    item.name = name;
    item.year = year;
    item.month = month;
    item.addedAt = Clock::now();
    return item;
}

void ExpiryRepository::save(const ExpiryItem& item) const {
    requireOpen();
    // The item's own id is the box key, so saving a changed item with its id kept writes to the
    // same entry.
    BoxStore::box(kBox).put(item.id, item.toMap());
}

void ExpiryRepository::resolve(const QString& id, const QString& reason) const {
    const bool known = std::any_of(expiryResolutions().begin(), expiryResolutions().end(),
                                   [&reason](const ExpiryResolution& r) { return r.key == reason; });
    // The reason is checked before the box, so an unknown one throws even while the box is closed.
    if (!known) throw std::invalid_argument((QStringLiteral("Geçersiz neden: ") + reason).toStdString());
    if (!BoxStore::isBoxOpen(kBox)) return;
    DataBox& box = BoxStore::box(kBox);
    const QVariant stored = box.get(id);
    if (!isRecordMap(stored)) return;
    // An undecodable record throws here, before anything is written.
    ExpiryItem item = ExpiryItem::fromMap(recordMap(stored));
    // Setting the reason moves the item from active() to resolved(). Resolving it again replaces
    // both the reason and the time.
    item.resolution = reason;
    item.resolvedAt = Clock::now();
    save(item);
}

void ExpiryRepository::remove(const QString& id) const {
    requireOpen();
    BoxStore::box(kBox).remove(id);
}

}  // namespace davo
