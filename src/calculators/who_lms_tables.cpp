/*
 * Reads the reference tables from the asset bundle into one process-wide map and hands them out as
 * spans. load must have succeeded before the tables are asked for, since of throws for a name that
 * is not stored. kTables drives everything here: which files are read, in what order, how large
 * they must be and when the store counts as complete.
 */
#include "calculators/who_lms_tables.h"

#include <QHash>
#include <QtEndian>
#include <cmath>
#include <cstring>
#include <map>
#include <stdexcept>

#include "core/user_text.h"
#include "utils/platform/asset_bundle.h"

namespace davo {

namespace {

struct TableShape {
    const char* name;
    int rows;
};

// The row counts set the exact file size that load accepts, so a changed table file needs its
// count changed here too.
constexpr TableShape kTables[] = {
    {"bmi_boys_daily", 1857}, {"bmi_girls_daily", 1857}, {"bmi_boys_5to19", 168}, {"bmi_girls_5to19", 168},
    {"hfa_boys_daily", 1857}, {"hfa_girls_daily", 1857}, {"hfa_boys_5to19", 168}, {"hfa_girls_5to19", 168},
    {"hcfa_boys", 1857},      {"hcfa_girls", 1857},      {"acfa_boys", 1766},     {"acfa_girls", 1766},
    {"wfl_boys", 651},        {"wfl_girls", 651},        {"wfh_boys", 551},       {"wfh_girls", 551},
};

// Stored tables are never changed or removed during a run, so spans handed out stay valid.
std::map<QString, std::vector<double>>& store() {
    static std::map<QString, std::vector<double>> tables;
    return tables;
}

WhoLoadResult failure(const QString& file, const QString& reason) {
    return {false, file, reason};
}

}  // namespace

QString WhoLoadResult::message() const {
    if (loaded) return {};
    // Both texts go into one arg call, so a percent sign inside the file name is not taken for a
    // placeholder.
    return QStringLiteral("DSÖ tabloları yüklenemedi (%1): %2").arg(file, reason);
}

WhoLoadResult WhoLms::load() {
    for (const TableShape& table : kTables) {
        const QString name = QString::fromLatin1(table.name);
        // Tables kept from an earlier call are skipped, which lets a repeated load resume after a
        // failure.
        if (store().count(name)) continue;
        const QString file = QStringLiteral("assets/who/") + name + QStringLiteral(".bin");
        QByteArray bytes;
        try {
            bytes = AssetBundle::load(file);
        } catch (const std::exception& e) {
            return failure(file,
                           AssetBundle::exists(file) ? userText(e) : QStringLiteral("dosya bulunamadı"));
        }
        // Three numbers of 8 bytes a row: 1857 rows make 44568 bytes.
        const qsizetype expected = qsizetype(table.rows) * 3 * 8;
        if (bytes.size() != expected)
            return failure(
                file, QStringLiteral("beklenen %1 bayt, dosyada %2 bayt").arg(expected).arg(bytes.size()));
        std::vector<double> values(std::size_t(table.rows) * 3);
        for (std::size_t i = 0; i < values.size(); ++i) {
            // The conversion reads from any byte offset and gives the same number on big-endian
            // machines.
            const double v = qFromLittleEndian<double>(bytes.constData() + i * 8);
            // The row in the message counts from 1: index 5 is in row 5 / 3 + 1 = 2.
            if (!std::isfinite(v))
                return failure(file, QStringLiteral("%1. satırda sayı olmayan değer").arg(i / 3 + 1));
            values[i] = v;
        }
        // Stored only after every number passed, so a table is never kept half read.
        store().emplace(name, std::move(values));
    }
    return {true, {}, {}};
}

bool WhoLms::isLoaded() {
    // Comparing sizes is enough because load is the one place that adds entries, under names from
    // kTables.
    return store().size() == std::size(kTables);
}

std::span<const double> WhoLms::of(const QString& name) {
    const auto it = store().find(name);
    if (it == store().end())
        throw std::logic_error(
            ("DSÖ LMS tablosu yüklenmedi (" + name + "). Önce WhoLms.load() bekleyin.").toStdString());
    return it->second;
}

const QStringList& WhoLms::names() {
    static const QStringList list = [] {
        QStringList l;
        for (const TableShape& table : kTables) l << QString::fromLatin1(table.name);
        return l;
    }();
    return list;
}

int WhoLms::expectedRows(const QString& name) {
    for (const TableShape& table : kTables)
        if (name == QLatin1String(table.name)) return table.rows;
    return 0;
}

// Spans obtained before this call point at freed memory afterwards and must be fetched again.
void WhoLms::resetForTests() {
    store().clear();
}

}  // namespace davo
