/*
 * Stores expenses as maps in a box and works out lists and totals from them. toMap and fromMap
 * have to agree on keys and types, as one reads what the other wrote. add fills a new record and
 * saves it through update, while the reading methods start from all(), which decodes the whole box
 * each time, so a change shows at the next call. The functions in expenses work on a list handed
 * to them and touch no storage.
 */
#include "business/expense.h"

#include <algorithm>

#include "core/named_type_seed.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "utils/clock.h"
#include "utils/money_format.h"
#include "utils/tr_date.h"

namespace davo {

namespace {
const QString kKind = QStringLiteral("Masraf");
}

QVariantMap Expense::toMap() const {
    using record_dates::stored;
    QVariantMap m{{"id", id},
                  {"categoryId", record_fields::nullable(categoryId)},
                  {"categoryNameFallback", categoryNameFallback},
                  {"description", description},
                  {"amount", amount},
                  {"date", stored(date)},
                  {"includeInTotal", includeInTotal},
                  {"isRecurring", isRecurring},
                  {"createdAt", stored(createdAt)}};
    // The attachment puts its own keys into the same map, so they must differ from those above.
    attachment.writeTo(m);
    return m;
}

// Only id, date and createdAt are asked for as required. A record lacking the other plain fields
// still decodes, with empty texts, an amount of 0, no category and both flags false.
Expense Expense::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    using record_dates::requiredDateTime;
    Expense e;
    e.id = requiredText(map, QStringLiteral("id"), kKind);
    e.categoryId = optionalText(map, QStringLiteral("categoryId"), kKind);
    e.categoryNameFallback =
        optionalText(map, QStringLiteral("categoryNameFallback"), kKind).value_or(QString());
    e.description = optionalText(map, QStringLiteral("description"), kKind).value_or(QString());
    e.amount = optionalNumber(map, QStringLiteral("amount"), kKind).value_or(0.0);
    e.date = requiredDateTime(map, QStringLiteral("date"), kKind);
    e.includeInTotal = optionalBool(map, QStringLiteral("includeInTotal"), false, kKind);
    e.isRecurring = optionalBool(map, QStringLiteral("isRecurring"), false, kKind);
    e.attachment = AttachmentRef::fromMap(map, kKind);
    e.createdAt = requiredDateTime(map, QStringLiteral("createdAt"), kKind);
    return e;
}

QList<Expense> ExpenseRepository::all() const {
    QList<Expense> list = RegisterBox<Expense>(kBox).decoded();
    // Newest first. std::sort is not stable, so expenses with the very same date and time may come
    // in either order.
    std::sort(list.begin(), list.end(), [](const Expense& a, const Expense& b) { return a.date > b.date; });
    return list;
}

// An expense without a category matches no id, not even an empty one, because an empty optional
// never equals a text.
QList<Expense> ExpenseRepository::byCategory(const QString& categoryId) const {
    QList<Expense> out;
    for (const Expense& e : all())
        if (e.categoryId == categoryId) out << e;
    return out;
}

double ExpenseRepository::totalIncludedAmount() const {
    double total = 0;
    for (const Expense& e : all())
        if (e.includeInTotal) total += e.amount;
    return total;
}

double ExpenseRepository::totalForCategoryThisMonth(const QString& categoryId) const {
    return expenses::totalInMonth(all(), categoryId, Clock::now());
}

Expense ExpenseRepository::add(const std::optional<QString>& categoryId, const QString& categoryNameFallback,
                               const QString& description, double amount, const QDateTime& date,
                               bool includeInTotal, bool isRecurring, const AttachmentRef& attachment) const {
    Expense e;
    e.id = newRecordId();
    e.categoryId = categoryId;
    e.categoryNameFallback = categoryNameFallback;
    e.description = description.trimmed();
    e.amount = amount;
    e.date = date;
    e.includeInTotal = includeInTotal;
    e.isRecurring = isRecurring;
    e.attachment = attachment;
    e.createdAt = Clock::now();
    // Saved last, when every field is set; the caller gets back the values that were written, with
    // the new id.
    update(e);
    return e;
}

void ExpenseRepository::update(const Expense& expense) const {
    RegisterBox<Expense>(kBox).put(expense);
}

void ExpenseRepository::remove(const QString& id) const {
    RegisterBox<Expense>(kBox).remove(id);
}

namespace expenses {

double sum(const QList<Expense>& list) {
    double total = 0;
    for (const Expense& e : list) total += e.amount;
    return total;
}

double totalInMonth(const QList<Expense>& list, const QString& categoryId, const QDateTime& now) {
    // Both moments are brought to local time before the months are compared: in a UTC+3 zone an
    // expense of 31 May 22:30 UTC falls on 1 June and counts for June.
    const QDate today = now.toLocalTime().date();
    double total = 0;
    for (const Expense& e : list) {
        const QDate day = e.date.toLocalTime().date();
        // The year is compared too, so May of last year stays out. includeInTotal plays no part
        // here, unlike in totalIncludedAmount.
        if (e.categoryId == categoryId && day.year() == today.year() && day.month() == today.month())
            total += e.amount;
    }
    return total;
}

bool matchesDescription(const Expense& expense, const QString& query) {
    const QString q = query.trimmed().toLower();
    // A blank query matches every expense, so an empty search field filters nothing.
    return q.isEmpty() || expense.description.toLower().contains(q);
}

QStringList pdfHeaders() {
    return {QStringLiteral("Tarih"), QStringLiteral("Tür"), QStringLiteral("Açıklama"),
            QStringLiteral("Tutar"), QStringLiteral("Dahil mi")};
}

QList<QStringList> pdfRows(const QList<Expense>& list) {
    QList<QStringList> rows;
    // The five cells follow the order of pdfHeaders, and a column changed there has to change
    // here. The amount is scaled by 100 for the formatter, 12.5 going in as 1250.
    for (const Expense& e : list)
        rows << QStringList{formatDateShort(e.date), e.categoryNameFallback, e.description,
                            formatMoneyFromCents(roundScaledHalfAway(e.amount, 100)) + QStringLiteral(" TL"),
                            e.includeInTotal ? QStringLiteral("Evet") : QStringLiteral("Hayır")};
    return rows;
}

}  // namespace expenses

}  // namespace davo
