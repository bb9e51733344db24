#pragma once

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <vector>

#include "calculators/who_lms_tables.h"
#include "utils/platform/asset_bundle.h"

namespace davo::test {

// A folder holding "assets/who/" with the sixteen table files at their exact sizes, filled with
// made-up rows that tell where a lookup read: in table t (load order), row r holds
// L = 1, M = (t + 1) × 1000 + r, S = 0.1 (so z = (x / M − 1) × 10). The asset bundle points at it
// and the table store starts empty; both are put back when the fixture goes.
class WhoFixture {
public:
    WhoFixture() {
        QDir(dir_.path()).mkpath(QStringLiteral("assets/who"));
        const QStringList names = WhoLms::names();
        for (int t = 0; t < names.size(); ++t) write(names[t], WhoLms::expectedRows(names[t]), t);
        WhoLms::resetForTests();
        AssetBundle::setRoot(dir_.path());
    }
    ~WhoFixture() {
        WhoLms::resetForTests();
        AssetBundle::setRoot({});
    }

    QString fileOf(const QString& name) const { return dir_.path() + "/assets/who/" + name + ".bin"; }
    void remove(const QString& name) const { QFile::remove(fileOf(name)); }
    // Rewrites the table with `rows` rows (a wrong size when rows differs from the expected).
    void write(const QString& name, int rows, int tableIndex = 0) const {
        std::vector<char> bytes(std::size_t(rows) * 24);
        for (int r = 0; r < rows; ++r) {
            const double row[3] = {1.0, (tableIndex + 1) * 1000.0 + r, 0.1};
            for (int c = 0; c < 3; ++c) qToLittleEndian(row[c], bytes.data() + (r * 3 + c) * 8);
        }
        QFile f(fileOf(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes.data(), qint64(bytes.size()));
    }
    static double medianBase(const QString& name) { return (WhoLms::names().indexOf(name) + 1) * 1000.0; }

private:
    QTemporaryDir dir_;
};

}  // namespace davo::test
