#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// An item of the tax and social-security calendar: due on one day of the month in the listed
// months. Done for a period when lastCompletedCycleKey equals currentCycleKey.
struct TaxDeadlineItem {
    QString id;
    QString title;
    QList<int> monthsDue;  // ascending
    int dayOfMonth = 1;
    std::optional<QString> note;
    std::optional<QString> lastCompletedCycleKey;
    QDateTime createdAt;

    QString reminderId() const { return QStringLiteral("vergi_") + id; }

    QVariantMap toMap() const;
    static TaxDeadlineItem fromMap(const QVariantMap& map);

    // The first due date on or after the calendar day of `from` (default now): among that month
    // and the twelve after it, the first listed month's dayOfMonth (clamped to the month's
    // length) that is not before the day; failing that, next year's date in the first listed
    // month (or that month when none is listed).
    QDateTime nextOccurrence(std::optional<QDateTime> from = std::nullopt) const;
    // "2025-03": the year and month of nextOccurrence from `from` (default now).
    QString currentCycleKey(std::optional<QDateTime> from = std::nullopt) const;
    // The period of the next date is marked done.
    bool isDoneForCurrentCycle(std::optional<QDateTime> from = std::nullopt) const;
};

class TaxDeadlineRepository {
public:
    static inline const QString kBox = QStringLiteral("be_tax_deadlines");

    // Every item, by next occurrence (all taken from one reading of the clock); undecodable items
    // are skipped and counted.
    QList<TaxDeadlineItem> all() const;
    TaxDeadlineItem add(const QString& title, const QList<int>& months, int dayOfMonth,
                        const std::optional<QString>& note) const;
    void update(const TaxDeadlineItem& item) const;
    void remove(const QString& id) const;
    void markCompletedCurrentCycle(TaxDeadlineItem& item) const;
    void markIncompleteCurrentCycle(TaxDeadlineItem& item) const;

    // Fills an empty "be_tax_deadlines" with the three general filings, each under its id with the
    // keys id, title, monthsDue, dayOfMonth, note, lastCompletedCycleKey and createdAt.
    static void seedDefaultsIfEmpty();
};

}  // namespace davo
