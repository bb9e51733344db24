#include "core/damaged_boxes.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

#include "core/box_store.h"
#include "murv/murv.h"
#include "murv/util/murv_error.h"
#include "utils/platform/app_folders.h"

namespace davo {

namespace {

const QString kStandByPrefix = QStringLiteral("davo_locked_");

QList<BoxDamage>& standBys() {
    static QList<BoxDamage> list;
    return list;
}

std::unique_ptr<QTemporaryDir>& currentFolder() {
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

// One folder per run for every stand-by box, removed when the program ends.
QString standByFolder() {
    std::unique_ptr<QTemporaryDir>& folder = currentFolder();
    const QString parent = AppFolders::temporary();
    if (!folder || !folder->isValid() ||
        QFileInfo(folder->path()).absolutePath() != QDir(parent).absolutePath()) {
        folder =
            std::make_unique<QTemporaryDir>(QDir(parent).filePath(kStandByPrefix + QStringLiteral("XXXXXX")));
        if (!folder->isValid()) {
            folder.reset();
            throw std::runtime_error("Geçici klasör oluşturulamadı.");
        }
    }
    return folder->path();
}

}  // namespace

QList<BoxDamage> DamagedBoxes::all() {
    QList<BoxDamage> out;
    for (const murv::RecoveryReport& r : murv::Murv().recoveries()) {
        BoxDamage d;
        d.box = QString::fromStdString(r.boxName);
        d.intactLost = static_cast<int>(r.intactFramesDropped);
        d.lostRecords = static_cast<int>(r.intactFramesDropped + r.damagedStretches);
        d.copyName = QFileInfo(QString::fromStdString(r.copyPath)).fileName();
        out << d;
    }
    out << standBys();
    return out;
}

void DamagedBoxes::addStandBy(const QString& box, const QString& reason) {
    BoxDamage d;
    d.box = box.toLower();
    d.standBy = true;
    d.reason = reason;
    standBys() << d;
}

bool DamagedBoxes::isStandBy(const QString& box) {
    for (const BoxDamage& d : standBys())
        if (d.box == box.toLower()) return true;
    return false;
}

void DamagedBoxes::removeStandBy(const QString& box) {
    standBys().removeIf([&box](const BoxDamage& d) { return d.box == box.toLower(); });
}

void DamagedBoxes::clearStandBys() {
    standBys().clear();
}

void DamagedBoxes::resetForTests() {
    standBys().clear();
    murv::Murv().clearRecoveries();
}

bool isContentError(const std::exception& e) {
    return dynamic_cast<const murv::MurvError*>(&e) || dynamic_cast<const murv::RangeError*>(&e) ||
           dynamic_cast<const murv::FormatError*>(&e) || dynamic_cast<const murv::ArgumentError*>(&e);
}

DataBox& openStandByBox(const QString& name, const QString& refusal) {
    if (BoxStore::isBoxOpen(name)) BoxStore::box(name).close();
    BoxOpenOptions options;
    options.path = standByFolder();
    options.readOnlyMessage = refusal;
    return BoxStore::openBox(name, options);
}

void removeLeftoverStandByFolders() {
    const QDir temporary(AppFolders::temporary());
    const QStringList found =
        temporary.entryList({kStandByPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    const auto& own = currentFolder();
    for (const QString& name : found) {
        const QString path = temporary.filePath(name);
        // This run's own folder holds open boxes.
        if (own && QFileInfo(own->path()) == QFileInfo(path)) continue;
        QDir(path).removeRecursively();
    }
}

}  // namespace davo
