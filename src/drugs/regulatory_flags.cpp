/*
 * Answers two questions about a drug from text tables: which warning levels its ATC code carries,
 * and whether its active substance is under additional monitoring. Each table is parsed into a
 * hash on first use and kept in one shared Tables object. Its partial-table note is stored in the
 * same step, so the note functions run the parse before they read it. The test setter replaces the
 * source texts and drops the hashes, which makes the next lookup parse again.
 */
#include "drugs/regulatory_flags.h"

#include <QHash>
#include <QRegularExpression>

#include "drugs/reference_tables.h"
#include "drugs/who_eml.h"
#include "utils/test_resets.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

struct Tables {
    std::optional<QString> vehicleOverride;
    std::optional<QString> monitoringOverride;
    // Unset means not parsed yet; a table without usable rows leaves an empty hash and is not
    // parsed again.
    std::optional<QHash<QString, VehicleWarning>> vehicle;
    std::optional<QHash<QString, AdditionalMonitoring>> monitoring;
    std::optional<QString> vehicleNote;
    std::optional<QString> monitoringNote;
    int parses = 0;
};

Tables& tables() {
    static Tables t;
    return t;
}

std::optional<VehicleWarning> parseVehicle(const QStringList& columns) {
    if (columns.size() < 3) return std::nullopt;
    VehicleWarning w;
    w.atc = columns[0];
    w.name = columns[1];
    // Items are "level:text" pairs, so "1:a;3:b" gives levels 1 and 3. Only the first colon
    // separates, so a text may hold further colons but no semicolon.
    for (const QString& item : columns[2].split(QLatin1Char(';'))) {
        const qsizetype colon = item.indexOf(QLatin1Char(':'));
        if (colon < 0) continue;
        bool ok = false;
        const int level = item.left(colon).toInt(&ok);
        if (!ok) continue;
        w.levels.append({level, item.mid(colon + 1)});
    }
    // A row without a readable level is dropped, so each indexed warning has at least one.
    if (w.levels.isEmpty()) return std::nullopt;
    return w;
}

const QHash<QString, VehicleWarning>& vehicleIndex() {
    Tables& t = tables();
    if (!t.vehicle) {
        ++t.parses;
        QHash<QString, VehicleWarning> index;
        const QString text = t.vehicleOverride.value_or(builtInTable(QStringLiteral("vehicle_warnings.txt")));
        for (const QStringList& columns : tableRows(text))
            if (auto w = parseVehicle(columns)) index.insert(w->atc, *w);
        t.vehicle = std::move(index);
        t.vehicleNote = partialTableNote(text);
    }
    return *t.vehicle;
}

const QHash<QString, AdditionalMonitoring>& monitoringIndex() {
    Tables& t = tables();
    if (!t.monitoring) {
        ++t.parses;
        QHash<QString, AdditionalMonitoring> index;
        const QString text =
            t.monitoringOverride.value_or(builtInTable(QStringLiteral("additional_monitoring.txt")));
        // The first column becomes the key unchanged, so the table must hold it in the form
        // foldSubstanceKey produces. A later row with the same key replaces the earlier one.
        for (const QStringList& columns : tableRows(text))
            if (columns.size() >= 4) index.insert(columns[0], {columns[1], columns[3]});
        t.monitoring = std::move(index);
        t.monitoringNote = partialTableNote(text);
    }
    return *t.monitoring;
}

}  // namespace

int VehicleWarning::maxLevel() const {
    int max = 0;
    for (const VehicleWarningLevel& l : levels) max = std::max(max, l.level);
    return max;
}

QString VehicleWarning::detail() const {
    QStringList texts;
    for (const VehicleWarningLevel& l : levels)
        if (!l.text.isEmpty()) texts << l.text;
    return texts.join(QStringLiteral(" · "));
}

QString foldSubstanceKey(const QString& text) {
    static const QRegularExpression outside(QStringLiteral("[^a-z0-9]+"));
    // A run of other characters becomes one blank, so "a + b" gives the key "a b".
    return foldSearch(text).replace(outside, QStringLiteral(" ")).trimmed();
}

std::optional<QString> atc7(const std::optional<QString>& code) {
    if (!code) return std::nullopt;
    const QString key = normalisedAtc(*code);
    if (key.size() < 7) return std::nullopt;
    return key.left(7);
}

std::optional<AdditionalMonitoring> additionalMonitoringFor(const std::optional<QString>& activeSubstance) {
    if (!activeSubstance || activeSubstance->trimmed().isEmpty()) return std::nullopt;
    const auto& index = monitoringIndex();
    const auto it = index.constFind(foldSubstanceKey(*activeSubstance));
    if (it == index.constEnd()) return std::nullopt;
    return *it;
}

std::optional<VehicleWarning> vehicleWarningFor(const std::optional<QString>& atc) {
    const auto key = atc7(atc);
    if (!key) return std::nullopt;
    const auto& index = vehicleIndex();
    // The first candidate with a row wins, so the order atcEsKodlari returns decides between
    // several rows.
    for (const QString& candidate : atcEsKodlari(*key)) {
        const auto it = index.constFind(candidate);
        if (it != index.constEnd()) return *it;
    }
    return std::nullopt;
}

std::optional<QString> vehicleTablePartialNote() {
    vehicleIndex();
    return tables().vehicleNote;
}

std::optional<QString> monitoringTablePartialNote() {
    monitoringIndex();
    return tables().monitoringNote;
}

void setRegulatoryTablesForTests(const std::optional<QString>& vehicleTable,
                                 const std::optional<QString>& monitoringTable) {
    Tables& t = tables();
    t.vehicleOverride = vehicleTable;
    t.monitoringOverride = monitoringTable;
    t.vehicle.reset();
    t.monitoring.reset();
    t.vehicleNote.reset();
    t.monitoringNote.reset();
    t.parses = 0;
}

int regulatoryTableParseCount() {
    return tables().parses;
}

namespace {
// Passing none for both tables brings the shipped ones back and sets the parse count to zero.
const TestResets::On kTestReset(ResetStage::State,
                                [] { setRegulatoryTablesForTests(std::nullopt, std::nullopt); });
}  // namespace

}  // namespace davo
