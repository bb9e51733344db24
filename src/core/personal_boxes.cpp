#include "core/personal_boxes.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QVariant>
#include <functional>
#include <stdexcept>

#include "core/box_catalogue.h"
#include "core/box_file_probe.h"
#include "core/box_store.h"
#include "core/damaged_boxes.h"
#include "core/secure_box_key_store.h"
#include "core/user_text.h"
#include "murv/util/murv_error.h"
#include "utils/clock.h"
#include "utils/platform/secure_storage.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

const QString kSecureMeta = QStringLiteral("be_secure_meta");
const QString kEncMarker = QStringLiteral("enc");

PersonalBoxesReport& lastReport() {
    static PersonalBoxesReport report;
    return report;
}

// A failure inside the per-box guard, with the text the report shows.
struct BoxFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QString boxFile(const QString& documents, const QString& name) {
    return QDir(documents).filePath(name + ".murv");
}
QString premigrateFile(const QString& documents, const QString& name) {
    return boxFile(documents, name) + ".premigrate";
}

bool nonEmptyFile(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && info.size() > 0;
}

// Copies a file completely under a temporary name, synced to disk, and only then gives it the
// target name: a copy cut short by a crash is never mistaken for a whole one.
void copyFileSafely(const QString& from, const QString& to) {
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        throw BoxFailure(QStringLiteral("%1 okunamadı: %2")
                             .arg(QFileInfo(from).fileName(), in.errorString())
                             .toStdString());
    QSaveFile out(to);
    if (!out.open(QIODevice::WriteOnly))
        throw BoxFailure(QStringLiteral("%1 yazılamadı: %2")
                             .arg(QFileInfo(to).fileName(), out.errorString())
                             .toStdString());
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError) break;
        if (out.write(chunk) != chunk.size()) break;
    }
    if (in.error() != QFileDevice::NoError || !out.commit())
        throw BoxFailure(QStringLiteral("%1 kopyalanamadı.").arg(QFileInfo(from).fileName()).toStdString());
}

void removeFile(const QString& path) {
    if (QFile::exists(path) && !QFile::remove(path))
        throw BoxFailure(QStringLiteral("%1 silinemedi.").arg(QFileInfo(path).fileName()).toStdString());
}

void dropPremigrate(const QString& documents, const QString& name) {
    removeFile(premigrateFile(documents, name));
}

// Puts the plain copy of an interrupted move back in place of whatever the box file became.
void restorePlainCopy(const QString& documents, const QString& name) {
    removeFile(boxFile(documents, name));
    copyFileSafely(premigrateFile(documents, name), boxFile(documents, name));
}

// A wrong key or a damaged start must fail the open, never be cut back to nothing: recovery
// is only allowed once the file's first frame has proven the key right.
DataBox& openEncrypted(const QString& name, const QByteArray& key, bool keyProven = false) {
    BoxOpenOptions options;
    options.encryptionKey = key;
    options.crashRecovery = keyProven;
    return BoxStore::openBox(name, options);
}

bool deepEquals(const QVariant& a, const QVariant& b);

bool deepEqualsMap(const QVariantMap& a, const QVariantMap& b) {
    if (a.size() != b.size()) return false;
    for (auto it = a.begin(); it != a.end(); ++it) {
        auto other = b.find(it.key());
        if (other == b.end() || !deepEquals(it.value(), other.value())) return false;
    }
    return true;
}

bool deepEquals(const QVariant& a, const QVariant& b) {
    if (a.typeId() == QMetaType::QVariantMap && b.typeId() == QMetaType::QVariantMap)
        return deepEqualsMap(a.toMap(), b.toMap());
    if (a.typeId() == QMetaType::QVariantList && b.typeId() == QMetaType::QVariantList) {
        const QVariantList la = a.toList(), lb = b.toList();
        if (la.size() != lb.size()) return false;
        for (qsizetype i = 0; i < la.size(); ++i)
            if (!deepEquals(la[i], lb[i])) return false;
        return true;
    }
    return a == b;
}

// Moves one plain box into encryption; true when the plain file held data. The plain file is
// kept as ".premigrate" until the caller has marked the box, so an interruption at any point is
// repaired by the next start.
bool migrate(const QString& documents, const QString& name, const QByteArray& key) {
    const QString file = boxFile(documents, name);
    const QString copy = premigrateFile(documents, name);
    if (QFile::exists(copy)) {
        restorePlainCopy(documents, name);
    } else if (nonEmptyFile(file)) {
        copyFileSafely(file, copy);
    }

    QList<std::pair<QVariant, QVariant>> entries;
    bool heldData = false;
    if (nonEmptyFile(file)) {
        DataBox& plain = BoxStore::openBox(name);
        for (const QVariant& k : plain.keys()) entries.append({k, plain.get(k)});
        plain.close();
        heldData = true;
    }
    if (heldData)
        BoxStore::deleteBoxFromDisk(name);
    else
        removeFile(file);

    DataBox& box = openEncrypted(name, key);
    if (entries.isEmpty()) return heldData;
    box.putAll(entries);
    box.flush();
    bool same = box.length() == entries.size();
    for (qsizetype i = 0; same && i < entries.size(); ++i)
        same = box.containsKey(entries[i].first) && deepEquals(box.get(entries[i].first), entries[i].second);
    if (!same) {
        box.close();
        throw BoxFailure((name + QStringLiteral(": taşıma doğrulaması tutmadı")).toStdString());
    }
    return heldData;
}

// Refuses to open a box whose file does not start as expected: without this, crash recovery would
// cut an encrypted (or foreign) file back to nothing.
BoxFileState checkedState(const QString& documents, const QString& name,
                          const std::optional<QByteArray>& key) {
    const BoxFileState state = probeBoxFile(boxFile(documents, name), key);
    if (state == BoxFileState::Unreadable) {
        throw BoxFailure(key ? "kutu dosyası bu anahtarla okunamıyor; dosyaya dokunulmadı"
                             : "kutu dosyası şifreli görünüyor ve anahtar yok; dosyaya dokunulmadı");
    }
    return state;
}

void openStandBy(const QString& name) {
    openStandByBox(name, PersonalBoxes::kStandByRefusal);
}

// A file that could not be read although the key is right: damage, not a key problem.
struct DamagedFile : BoxFailure {
    using BoxFailure::BoxFailure;
};

// Whether the key is the one the marked boxes were written with. A box refutes it when no frame
// in it checks out, with the key or as a plain frame; a box confirms it when one does with the
// key. One damaged box must not lock every other out, so the key is refused only when some box
// refutes it and none confirms it. Gives the first refuting box when the key is refused.
std::optional<QString> keyRefutedBy(const QString& documents, const QByteArray& key,
                                    const std::function<bool(const QString&)>& marked) {
    std::optional<QString> refuting;
    for (const QString& name : encryptedBoxNames()) {
        if (!marked(name)) continue;
        const QString file = boxFile(documents, name);
        const BoxFileState state = probeBoxFile(file, key);
        if (state == BoxFileState::Encrypted) return std::nullopt;
        if (state == BoxFileState::Empty || firstFrameTorn(file)) continue;
        const LaterFrame later = findCheckingFrame(file, key);
        if (later == LaterFrame::Encrypted) return std::nullopt;
        if (later == LaterFrame::None && !refuting) refuting = name;
    }
    return refuting;
}

}  // namespace

const QString PersonalBoxes::kStandByRefusal = QStringLiteral(
    "Bu kayıt kutusu bu oturumda açılamadı; değişiklik kaydedilmedi. Verileriniz silinmedi. "
    "Uygulamayı yeniden başlatın; sorun sürerse Ayarlar'daki şifreleme durumuna bakın.");

const PersonalBoxesReport& PersonalBoxes::last() {
    return lastReport();
}

bool PersonalBoxes::isFailed(const QString& boxName) {
    return lastReport().failed.contains(boxName.toLower());
}

bool PersonalBoxes::accountStoreNeedsRestore() {
    return lastReport().keyAvailable && isFailed(QStringLiteral("app_users"));
}

QString PersonalBoxes::renewFailedBox(const QString& name) {
    const QString box = name.toLower();
    if (!isFailed(box)) return {};
    if (!lastReport().keyAvailable)
        throw std::runtime_error(
            QStringLiteral("%1 yenilenemedi: bu oturumda şifreleme anahtarı yok.").arg(box).toStdString());
    const std::optional<QByteArray> key = SecureBoxKeyStore::read();
    if (!key || key->size() != 32)
        throw std::runtime_error(
            QStringLiteral("%1 yenilenemedi: şifreleme anahtarı okunamadı.").arg(box).toStdString());
    const QString documents = BoxStore::homeDirectory();
    const QString file = boxFile(documents, box);
    QString kept;
    if (QFile::exists(file)) {
        const QString stamp = Clock::now().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        kept = file + QStringLiteral(".bozuk-") + stamp;
        for (int n = 2; QFile::exists(kept); ++n)
            kept = file + QStringLiteral(".bozuk-%1-%2").arg(stamp).arg(n);
        if (!QFile::rename(file, kept))
            throw std::runtime_error(
                QStringLiteral("%1 kenara alınamadı.").arg(QFileInfo(file).fileName()).toStdString());
    }
    if (BoxStore::isBoxOpen(box)) BoxStore::box(box).close();
    openEncrypted(box, *key, true);
    lastReport().failed.removeAll(box);
    lastReport().damaged.removeAll(box);
    lastReport().encrypted << box;
    DamagedBoxes::removeStandBy(box);
    return kept;
}

void PersonalBoxes::resetForTests() {
    lastReport() = {};
}

PersonalBoxesReport PersonalBoxes::open(const QString& documentsPath, const KeyHook& onKey) {
    lastReport() = {};
    PersonalBoxesReport& report = lastReport();

    DataBox* meta = nullptr;
    try {
        meta = &BoxStore::openBox(kSecureMeta);
    } catch (const std::exception& e) {
        if (!isContentError(e)) throw;
        // Without the markers no box can be told apart from a plain one: none is opened.
        openStandByBox(kSecureMeta, kStandByRefusal);
        DamagedBoxes::addStandBy(kSecureMeta, userText(e));
        for (const QString& name : encryptedBoxNames()) {
            openStandBy(name);
            report.failed << name;
        }
        report.error = kSecureMeta + QStringLiteral(" okunamadı: ") + userText(e);
        return report;
    }
    auto marked = [&](const QString& name) {
        const QVariant v = meta->get(name);
        return v.typeId() == QMetaType::QString && v.toString() == kEncMarker;
    };
    bool anyMarked = false;
    for (const QString& name : encryptedBoxNames()) anyMarked = anyMarked || marked(name);

    std::optional<QByteArray> key;
    std::optional<QString> keyError;
    try {
        key = SecureBoxKeyStore::read();
        if (!key && !anyMarked) {
            // Only a fresh installation gets a key: marked boxes are never tied to a new one.
            const QByteArray fresh = BoxStore::generateSecureKey();
            SecureBoxKeyStore::write(fresh);
            key = fresh;
        }
        if (key) report.keyPlace = SecureStorage::instance().place();
    } catch (const std::exception& e) {
        keyError = userText(e);
        key.reset();
    }
    if (!key) {
        report.error = keyError ? QStringLiteral("Anahtar deposuna erişilemedi: ") + *keyError
                                : QStringLiteral("Şifreleme anahtarı bulunamadı.");
    } else {
        if (key->size() != 32)
            throw std::invalid_argument("The encryption key has to be a 32 byte (256 bit) array.");
        if (const auto refuting = keyRefutedBy(documentsPath, *key, marked)) {
            // A data folder that came without its key (another computer, another user): an empty
            // box opened under this key would take writes its own key can never read. Every
            // personal box stands by until the right key is back.
            report.keyRefused = true;
            report.error = QStringLiteral(
                               "Şifreleme anahtarı bu verilere ait değil: %1 bu anahtarla okunamıyor. "
                               "Dosyalara dokunulmadı.")
                               .arg(*refuting);
            for (const QString& name : encryptedBoxNames()) {
                openStandBy(name);
                report.failed << name;
            }
            return report;
        }
        report.keyAvailable = true;
        if (onKey) onKey(*key);
    }

    for (const QString& name : encryptedBoxNames()) {
        try {
            if (marked(name)) {
                if (!key) throw BoxFailure("anahtar yok");
                const QString file = boxFile(documentsPath, name);
                const BoxFileState state = probeBoxFile(file, key);
                // A file whose first frame was torn off holds nothing whole: it may be cut back
                // like any torn tail. Any other unreadable start is left as it is.
                const bool torn = state == BoxFileState::Unreadable && firstFrameTorn(file) &&
                                  findCheckingFrame(file, *key) == LaterFrame::None;
                if ((state == BoxFileState::Unreadable && !torn) || state == BoxFileState::Plain)
                    throw DamagedFile("kutu dosyasının başı okunamıyor; dosyaya dokunulmadı");
                openEncrypted(name, *key, state == BoxFileState::Encrypted || torn);
                dropPremigrate(documentsPath, name);
                report.encrypted << name;
            } else if (!key) {
                // An interrupted move left its plain copy: that copy is the truth. Put it back and
                // let it go, or this run's writes would be replaced by it at the next keyed start.
                if (QFile::exists(premigrateFile(documentsPath, name))) {
                    restorePlainCopy(documentsPath, name);
                    dropPremigrate(documentsPath, name);
                }
                checkedState(documentsPath, name, std::nullopt);
                BoxStore::openBox(name);
                report.plain << name;
            } else {
                // An interrupted move left its plain copy: that copy is the truth, start over.
                const bool resume = QFile::exists(premigrateFile(documentsPath, name));
                if (!resume && checkedState(documentsPath, name, key) == BoxFileState::Encrypted) {
                    // Encrypted with this key but the marker was lost: only the marker is missing.
                    openEncrypted(name, *key, true);
                    meta->put(name, kEncMarker);
                    report.encrypted << name;
                    continue;
                }
                const bool heldData = migrate(documentsPath, name, *key);
                meta->put(name, kEncMarker);
                dropPremigrate(documentsPath, name);
                report.encrypted << name;
                if (heldData) report.migrated << name;
            }
        } catch (const std::exception& e) {
            openStandBy(name);
            report.failed << name;
            // With a key that no box refuted, what fails to read is the file itself.
            if (dynamic_cast<const DamagedFile*>(&e) || (key && isContentError(e))) {
                report.damaged << name;
                DamagedBoxes::addStandBy(name, userText(e));
            }
            if (!report.error) report.error = name + QStringLiteral(" açılamadı: ") + userText(e);
        }
    }
    return report;
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { PersonalBoxes::resetForTests(); });
}  // namespace

}  // namespace davo
