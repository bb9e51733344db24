#pragma once

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

namespace davo {

// What the data-source list needs from the stores and services of the lower areas (the drug
// tables, the agenda's feeds), handed in from each area's registration under the list's row ids
// so that the list names none of them. Every fact may throw; the list then shows the row undated.
class DataSourceFacts {
public:
    using Date = std::function<std::optional<QDateTime>()>;
    // The drug database's source list as (name, info) pairs; none without its meta record.
    using NamedSources = std::function<std::optional<QList<QPair<QString, QString>>>()>;

    // The data date of a row; a later call for the same id replaces the earlier one.
    static void addDate(const QString& id, Date date);
    static void setDrugListSources(NamedSources sources);
    // Loads what a date depends on; run before the list is worked out.
    static void addPreparation(const QString& id, std::function<void()> prepare);

    // Whether a date was handed in for the row, and the date (none when none was).
    static bool hasDate(const QString& id);
    static std::optional<QDateTime> date(const QString& id);
    static std::optional<QList<QPair<QString, QString>>> drugListSources();
    // Runs every preparation; one that fails leaves its rows undated and the others run.
    static void prepare();
};

}  // namespace davo
