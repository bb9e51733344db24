/*
 * Collects what is known about damaged box files and keeps it for the data-health report. Repairs
 * travel from the engine's recovery list into a JSON file in the box home directory, and the
 * private repairs() does that transfer whenever a member asks for, adds or dismisses repairs.
 * Stand-bys live in one in-memory list and so end with the process. The rest reports repair
 * progress through an engine callback, opens the empty replacement boxes in a per-run temporary
 * folder and clears folders left by earlier runs.
 */
#include "core/damaged_boxes.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>
#include <memory>
#include <stdexcept>

#include "core/box_store.h"
#include "murv/murv.h"
#include "murv/util/murv_error.h"
#include "utils/platform/app_folders.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

// Used both to create the stand-by folder and to find leftovers, so the two cannot drift apart.
const QString kStandByPrefix = QStringLiteral("davo_locked_");
// Beside the boxes: the repairs the user has not dismissed yet.
const QString kRepairNotices = QStringLiteral("davo_hasar_bildirimi.json");

// Empty while there is no home directory; the functions here take an empty path as "nowhere to
// store".
QString noticesPath() {
    const QString home = BoxStore::homeDirectory();
    return home.isEmpty() ? QString() : QDir(home).filePath(kRepairNotices);
}

// A file that is missing, unreadable or not a JSON array gives an empty list, without an error.
// Stand-by fields are not read, so the entries keep standBy == false.
QList<BoxDamage> readNotices(const QString& path) {
    QList<BoxDamage> out;
    QFile f(path);
    if (path.isEmpty() || !f.open(QIODevice::ReadOnly)) return out;
    for (const QJsonValue& v : QJsonDocument::fromJson(f.read(1 << 20)).array()) {
        const QJsonObject o = v.toObject();
        BoxDamage d;
        d.box = o.value(QStringLiteral("box")).toString();
        // An array element that is no object becomes an empty object and is dropped here too.
        if (d.box.isEmpty()) continue;
        d.damagedStretches = o.value(QStringLiteral("stretches")).toInt();
        d.intactKept = o.value(QStringLiteral("kept")).toInt();
        d.copyName = o.value(QStringLiteral("copy")).toString();
        // A missing or malformed date gives an invalid QDateTime, which the report words as an
        // unknown date.
        d.foundAt = QDateTime::fromString(o.value(QStringLiteral("found")).toString(), Qt::ISODate);
        out << d;
    }
    return out;
}

void writeNotices(const QString& path, const QList<BoxDamage>& notices) {
    if (path.isEmpty()) return;
    // No notices is stored as no file, which readNotices reads back as an empty list.
    if (notices.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QJsonArray list;
    for (const BoxDamage& d : notices)
        list.append(QJsonObject{{QStringLiteral("box"), d.box},
                                {QStringLiteral("stretches"), d.damagedStretches},
                                {QStringLiteral("kept"), d.intactKept},
                                {QStringLiteral("copy"), d.copyName},
                                {QStringLiteral("found"), d.foundAt.toString(Qt::ISODate)}});
    // QSaveFile writes to a temporary file and puts it in place at commit(), so a failed write
    // leaves the former notices as they were.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return;
    f.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
    if (f.commit()) QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

// Repairs the engine made since the last look join the kept notices, which are written at once:
// the notice must outlive the run even when the program is killed right after the repair.
QList<BoxDamage> repairs() {
    const QString path = noticesPath();
    QList<BoxDamage> notices = readNotices(path);
    murv::MurvImpl& engine = murv::Murv();
    if (engine.recoveries().empty()) return notices;
    for (const murv::RecoveryReport& r : engine.recoveries()) {
        BoxDamage d;
        d.box = QString::fromStdString(r.boxName);
        d.damagedStretches = static_cast<int>(r.damagedStretches);
        d.intactKept = static_cast<int>(r.intactFramesKept);
        // Only the file name is kept, because the report says the copy lies in the same folder.
        d.copyName = QFileInfo(QString::fromStdString(r.copyPath)).fileName();
        d.foundAt = QDateTime::currentDateTime();
        notices << d;
    }
    if (path.isEmpty()) return notices;  // no home yet: they stay with the engine
    writeNotices(path, notices);
    // Without this the next call would add the same repairs a second time.
    engine.clearRecoveries();
    return notices;
}

// Built at first use, so it is ready even for code that runs while other static objects are still
// being constructed.
QList<BoxDamage>& standBys() {
    static QList<BoxDamage> list;
    return list;
}

// Null until the first stand-by box needs a folder. Kept apart from standByFolder() so that the
// clean-up can look at it without creating one.
std::unique_ptr<QTemporaryDir>& currentFolder() {
    static std::unique_ptr<QTemporaryDir> folder;
    return folder;
}

// One folder per run for every stand-by box, removed when the program ends.
QString standByFolder() {
    std::unique_ptr<QTemporaryDir>& folder = currentFolder();
    const QString parent = AppFolders::temporary();
    // The folder is reused only while it lies directly under the present temporary folder.
    // Otherwise a new one replaces it, and the old QTemporaryDir deletes its directory as it is
    // destroyed.
    if (!folder || !folder->isValid() ||
        QFileInfo(folder->path()).absolutePath() != QDir(parent).absolutePath()) {
        folder =
            std::make_unique<QTemporaryDir>(QDir(parent).filePath(kStandByPrefix + QStringLiteral("XXXXXX")));
        if (!folder->isValid()) {
            // Dropped so that the next call starts again from no folder.
            folder.reset();
            throw std::runtime_error("Geçici klasör oluşturulamadı.");
        }
    }
    return folder->path();
}

}  // namespace

QList<BoxDamage> DamagedBoxes::all() {
    QList<BoxDamage> out = repairs();
    out << standBys();
    return out;
}

// Not a plain query: it also moves new engine repairs into the file. Stand-bys do not count, as
// they cannot be dismissed.
bool DamagedBoxes::hasRepairs() {
    return !repairs().isEmpty();
}

void DamagedBoxes::addRepair(const BoxDamage& repair) {
    QList<BoxDamage> notices = repairs();
    notices << repair;
    writeNotices(noticesPath(), notices);
}

void DamagedBoxes::dismissRepairs() {
    // Takes in the engine's pending repairs first; otherwise they would come back as new notices
    // after the file is emptied.
    repairs();
    writeNotices(noticesPath(), {});
}

void DamagedBoxes::addStandBy(const QString& box, const QString& reason) {
    BoxDamage d;
    // Names are stored in lower case, and the lookups lower their argument to match.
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

// Drops every entry of that name, so a box added twice is gone after one call.
void DamagedBoxes::removeStandBy(const QString& box) {
    standBys().removeIf([&box](const BoxDamage& d) { return d.box == box.toLower(); });
}

void DamagedBoxes::clearStandBys() {
    standBys().clear();
}

void DamagedBoxes::resetForTests() {
    standBys().clear();
    murv::Murv().clearRecoveries();
    const QString path = noticesPath();
    if (!path.isEmpty()) QFile::remove(path);
}

void RepairProgress::install(Show show, std::chrono::milliseconds after) {
    struct Repair {
        std::string box;
        QElapsedTimer since;
        int shown = -1;  // the percent last shown; -1 before the first
    };
    // Shared because the callback outlives this call, and copies of it must go on with the same
    // timer and percent.
    auto repair = std::make_shared<Repair>();
    murv::Murv().setRecoveryProgress([show = std::move(show), after, repair](
                                         const std::string& box, std::int64_t done, std::int64_t total) {
        // A new repair shows by another box name or by a timer that is not running, which is also
        // the state before the first call.
        if (repair->box != box || !repair->since.isValid()) {
            repair->box = box;
            repair->since.start();
            repair->shown = -1;
        }
        // Rounded down: 37 of 150 gives 24, so 100 appears only once done reaches total. A total
        // of 0 counts as finished and avoids the division.
        const int percent = total > 0 ? static_cast<int>(done * 100 / total) : 100;
        // Read before the timer is invalidated below, since elapsed() is undefined on an invalid
        // timer.
        const bool due = repair->since.elapsed() >= after.count();
        // The next repair, of this box or another, is timed from its own start.
        if (done >= total) repair->since.invalidate();
        // A repair that ends before `after` has passed is never shown: with one second, one done
        // in 400 ms stays silent.
        if (!due || percent == repair->shown) return;
        repair->shown = percent;
        show(text(QString::fromStdString(box), percent), percent);
    });
}

void RepairProgress::uninstall() {
    murv::Murv().setRecoveryProgress({});
}

QString RepairProgress::text(const QString& box, int percent) {
    // "%%2" leaves one percent sign before the number, as Turkish writes it: 42 becomes "%42".
    return QStringLiteral("Hasarlı bir veri dosyası onarılıyor: %1 · %%2").arg(box).arg(percent);
}

// Pointer casts give null instead of throwing, so an error of another type, such as the
// std::runtime_error from standByFolder(), simply yields false.
bool isContentError(const std::exception& e) {
    return dynamic_cast<const murv::MurvError*>(&e) || dynamic_cast<const murv::RangeError*>(&e) ||
           dynamic_cast<const murv::FormatError*>(&e) || dynamic_cast<const murv::ArgumentError*>(&e);
}

// Opening does not put the box on the stand-by list; addStandBy does that separately. The old box
// is closed before the folder is requested, so if that throws, the box stays closed.
DataBox& openStandByBox(const QString& name, const QString& refusal) {
    if (BoxStore::isBoxOpen(name)) BoxStore::box(name).close();
    BoxOpenOptions options;
    options.path = standByFolder();
    options.readOnlyMessage = refusal;
    return BoxStore::openBox(name, options);
}

void removeLeftoverWorkFolders() {
    const QDir temporary(AppFolders::temporary());
    const QStringList found = temporary.entryList(
        {QStringLiteral("davo_yedek_*"), QStringLiteral("davo_otoyedek_*"), QStringLiteral("davo_geri_*")},
        QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    // entryList gives bare names, hence filePath. A folder that cannot be removed is passed over,
    // and a later call will find it again.
    for (const QString& name : found) QDir(temporary.filePath(name)).removeRecursively();
}

void removeLeftoverStandByFolders() {
    const QDir temporary(AppFolders::temporary());
    const QStringList found =
        temporary.entryList({kStandByPrefix + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    // Null when this run has made no stand-by folder; then every match is a leftover.
    const auto& own = currentFolder();
    for (const QString& name : found) {
        // Compared as QFileInfo, not as text, so that different spellings of one location still
        // match.
        const QString path = temporary.filePath(name);
        // This run's own folder holds open boxes.
        if (own && QFileInfo(own->path()) == QFileInfo(path)) continue;
        QDir(path).removeRecursively();
    }
}

namespace {
// Registered while static objects are constructed, before any test asks for a reset.
const TestResets::On kTestReset(ResetStage::Boxes, [] { DamagedBoxes::resetForTests(); });
}  // namespace

}  // namespace davo
