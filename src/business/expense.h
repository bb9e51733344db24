#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "core/register_record.h"

namespace davo {

// One expense of the pharmacy or the household, under an expense category. Expenses raise no
// reminders.
struct Expense {
    QString id;
    std::optional<QString> categoryId;
    QString categoryNameFallback;  // the category's name when the expense was last saved
    QString description;
    double amount = 0;
    QDateTime date;
    bool includeInTotal = false;  // counted in the general total of the personal hubs
    bool isRecurring = false;     // a fixed monthly expense; only a mark in the lists
    AttachmentRef attachment;
    QDateTime createdAt;

    // Twelve keys, absent values as null.
    QVariantMap toMap() const;
    static Expense fromMap(const QVariantMap& map);
};

// The expenses of "be_expenses". Keeps nothing between calls; undecodable records are left out of
// every list and total and counted for the data-health report.
class ExpenseRepository {
public:
    static inline const QString kBox = QStringLiteral("be_expenses");

    // Newest date first.
    QList<Expense> all() const;
    QList<Expense> byCategory(const QString& categoryId) const;
    // The included expenses of every date.
    double totalIncludedAmount() const;
    // The category's expenses dated in the current calendar month, included or not.
    double totalForCategoryThisMonth(const QString& categoryId) const;

    // The description is trimmed here.
    Expense add(const std::optional<QString>& categoryId, const QString& categoryNameFallback,
                const QString& description, double amount, const QDateTime& date, bool includeInTotal,
                bool isRecurring, const AttachmentRef& attachment) const;
    void update(const Expense& expense) const;
    void remove(const QString& id) const;
};

namespace expenses {
double sum(const QList<Expense>& list);
// The category's expenses dated in the month of `now`.
double totalInMonth(const QList<Expense>& list, const QString& categoryId, const QDateTime& now);
// The detail screen's search: the description in plain lower case holds the trimmed query in
// plain lower case; an empty query matches everything.
bool matchesDescription(const Expense& expense, const QString& query);
// The PDF list: date (dd.mm.yyyy), category name as saved, description, amount and "Evet"/"Hayır".
QStringList pdfHeaders();
QList<QStringList> pdfRows(const QList<Expense>& list);
}  // namespace expenses

}  // namespace davo
