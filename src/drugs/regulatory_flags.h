#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace davo {

// Two lists of the medicines agency (TİTCK) built into the program as "|"-separated text tables:
// medicines under additional monitoring (the "▼" list, keyed by active substance) and the
// warning-triangle levels for driving and using machines (keyed by ATC code).
//
// A table that ships only part of its list says so in its first line ("Kısmi tablo: …"); for such
// a table a drug without a flag may still be on the agency's list.
// The publication dates the drug card cites with each table.
inline constexpr const char* kVehicleTableDate = "28.09.2026";
inline constexpr const char* kMonitoringTableDate = "22.07.2026";

struct AdditionalMonitoring {
    QString name;     // as written in the list
    QString addedOn;  // dd.mm.yyyy, as written
};

struct VehicleWarningLevel {
    int level = 0;  // 1 to 3
    QString text;   // the condition under which the level applies; empty for every form
};

struct VehicleWarning {
    QString atc;
    QString name;
    QList<VehicleWarningLevel> levels;

    int maxLevel() const;
    // The non-empty level texts joined with " · ".
    QString detail() const;
};

// Turkish search folding, then anything but a–z and 0–9 to single blanks.
QString foldSubstanceKey(const QString& text);
// The ATC key: white space removed, upper case, first 7 characters; none when shorter.
std::optional<QString> atc7(const std::optional<QString>& code);

// The whole key must match: a combination matches only the row with the same substances in the
// same order.
std::optional<AdditionalMonitoring> additionalMonitoringFor(const std::optional<QString>& activeSubstance);
// Found under the code itself, its current code or the current code's older codes.
std::optional<VehicleWarning> vehicleWarningFor(const std::optional<QString>& atc);

// The "Kısmi tablo" line of each table; none when the table is complete.
std::optional<QString> vehicleTablePartialNote();
std::optional<QString> monitoringTablePartialNote();

// Tests hand the parsers tables of their own; none goes back to the shipped table.
void setRegulatoryTablesForTests(const std::optional<QString>& vehicleTable,
                                 const std::optional<QString>& monitoringTable);
// How often a table has been parsed, so tests can see that a lookup did not build it.
int regulatoryTableParseCount();

}  // namespace davo
