#include "core/box_catalogue.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QVariant>
#include <stdexcept>

#include "accounts/record_mac.h"
#include "accounts/user_access.h"
#include "accounts/user_repository.h"
#include "core/box_file_probe.h"
#include "core/box_store.h"
#include "core/platform_errors.h"
#include "finance/net_worth_history_repository.h"
#include "kb/code_list_store.h"
#include "kb/content_store.h"
#include "kb/document_store.h"
#include "murv/util/murv_error.h"
#include "utils/platform/app_folders.h"
#include "utils/platform/secure_storage.h"

namespace davo {

namespace {

const QString kSecureMeta = QStringLiteral("be_secure_meta");
const QString kEncMarker = QStringLiteral("enc");

PersonalBoxesReport& lastReport() {
    static PersonalBoxesReport report;
    return report;
}

DataBox*& menuView() {
    static DataBox* view = nullptr;
    return view;
}

// A failure inside the per-box guard, with the text the report shows.
struct BoxFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QString errorText(const std::exception& e) {
    if (auto* m = dynamic_cast<const murv::MurvError*>(&e)) return QString::fromStdString(m->toString());
    return QString::fromUtf8(e.what());
}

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

DataBox& openEncrypted(const QString& name, const QByteArray& key) {
    BoxOpenOptions options;
    options.encryptionKey = key;
    // A wrong key or a damaged file must fail the open, never be cut back to nothing.
    options.crashRecovery = false;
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
    if (BoxStore::isBoxOpen(name)) BoxStore::box(name).close();
    QTemporaryDir folder(QDir(AppFolders::temporary()).filePath(QStringLiteral("davo_locked_XXXXXX")));
    if (!folder.isValid()) throw std::runtime_error("Geçici klasör oluşturulamadı.");
    folder.setAutoRemove(false);
    BoxOpenOptions options;
    options.path = folder.path();
    options.readOnlyMessage = PersonalBoxes::kStandByRefusal;
    BoxStore::openBox(name, options);
}

}  // namespace

const QStringList& personalBoxNames() {
    static const QStringList names{
        "be_access",
        "be_annotations",
        "be_appointments",
        "be_attachments",
        "be_banks",
        "be_birthdays",
        "be_credit_cards",
        "be_dashboard_hidden_reminders",
        "be_doctor_appointments",
        "be_expense_categories",
        "be_expenses",
        "be_expiry",
        "be_financial_documents",
        "be_fire_extinguishers",
        "be_insurance_records",
        "be_investments",
        "be_lease_contracts",
        "be_leave_records",
        "be_loans",
        "be_net_worth",
        "be_official_documents",
        "be_pharmacy_data",
        "be_pharmacy_task_done",
        "be_pharmacy_tasks",
        "be_retirement",
        "be_scale_calibrations",
        "be_settings",
        "be_sgk_countries",
        "be_sgk_invoices",
        "be_sgk_medula",
        "be_sgk_payments",
        "be_special_days",
        "be_special_tracking_types",
        "be_staff",
        "be_suppliers",
        "be_tax_deadlines",
        "be_trash",
        "be_vehicle_types",
        "be_vehicles",
    };
    return names;
}

const QStringList& encryptedBoxNames() {
    static const QStringList names = [] {
        QStringList n = personalBoxNames();
        n.removeAll(QStringLiteral("be_settings"));
        n << "be_saved_passwords"
          << "be_password_lock"
          << "be_patients"
          << "be_patient_visits"
          << "be_patient_lock"
          << "app_users"
          << "davo_central";
        return n;
    }();
    return names;
}

bool shouldCompactBox(int entries, int deletedEntries) {
    return deletedEntries > 50 && entries > 0 && static_cast<double>(deletedEntries) / entries > 0.1;
}

// ---- secure key ----

const QString SecureBoxKeyStore::kEntryName = QStringLiteral("davo_personal_box_key_v1");

std::optional<QByteArray> SecureBoxKeyStore::read() {
    const auto text = SecureStorage::instance().read(kEntryName);
    if (!text) return std::nullopt;
    return QByteArray::fromBase64(text->toLatin1());
}

void SecureBoxKeyStore::write(const QByteArray& key) {
    SecureStorage::instance().write(kEntryName, QString::fromLatin1(key.toBase64()));
}

// ---- personal boxes ----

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

void PersonalBoxes::resetForTests() {
    lastReport() = {};
}

PersonalBoxesReport PersonalBoxes::open(const QString& documentsPath) {
    lastReport() = {};
    PersonalBoxesReport& report = lastReport();

    DataBox& meta = BoxStore::openBox(kSecureMeta);
    auto marked = [&](const QString& name) {
        const QVariant v = meta.get(name);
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
    } catch (const std::exception& e) {
        keyError = QString::fromUtf8(e.what());
        key.reset();
    }
    if (!key) {
        report.error = keyError ? QStringLiteral("Anahtar deposuna erişilemedi: ") + *keyError
                                : QStringLiteral("Şifreleme anahtarı bulunamadı.");
    } else {
        if (key->size() != 32)
            throw std::invalid_argument("The encryption key has to be a 32 byte (256 bit) array.");
        report.keyAvailable = true;
        RecordMac::init(*key);
    }

    for (const QString& name : encryptedBoxNames()) {
        try {
            if (marked(name)) {
                if (!key) throw BoxFailure("anahtar yok");
                openEncrypted(name, *key);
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
                    openEncrypted(name, *key);
                    meta.put(name, kEncMarker);
                    report.encrypted << name;
                    continue;
                }
                const bool heldData = migrate(documentsPath, name, *key);
                meta.put(name, kEncMarker);
                dropPremigrate(documentsPath, name);
                report.encrypted << name;
                if (heldData) report.migrated << name;
            }
        } catch (const std::exception& e) {
            openStandBy(name);
            report.failed << name;
            if (!report.error) report.error = name + QStringLiteral(" açılamadı: ") + errorText(e);
        }
    }
    return report;
}

// ---- main boxes ----

DataBox& MainBoxes::menu() {
    if (menuView()) return *menuView();
    return BoxStore::box(QStringLiteral("menu_nodes"));
}

DataBox& MainBoxes::content() {
    return BoxStore::box(QStringLiteral("content_items"));
}

void MainBoxes::setMenuView(DataBox* view) {
    menuView() = view;
}

// ---- schema ----

const QString SchemaMigrations::kAppVersion = QStringLiteral("1.51.0");

void SchemaMigrations::run() {
    DataBox& box = BoxStore::openBox(QStringLiteral("app_schema"));
    const QVariant stored = box.get(QStringLiteral("version"));
    const bool isInt = stored.typeId() == QMetaType::Int || stored.typeId() == QMetaType::LongLong ||
                       stored.typeId() == QMetaType::UInt || stored.typeId() == QMetaType::ULongLong;
    const qlonglong version = isInt ? stored.toLongLong() : 0;
    if (version > kSchemaVersion) return;  // written by a newer program: leave it alone
    // No migration is registered yet; they would run here in ascending order.
    if (!(isInt && version == kSchemaVersion)) box.put(QStringLiteral("version"), kSchemaVersion);
    box.put(QStringLiteral("lastAppVersion"), kAppVersion);
}

// ---- opening ----

void AppDatabase::openBoxes() {
    const QString documents = AppFolders::documents();
    BoxStore::init(documents);

    BoxOpenOptions content;
    content.compactionStrategy = shouldCompactBox;
    BoxStore::openBox(QStringLiteral("menu_nodes"), content);
    BoxStore::openBox(QStringLiteral("content_items"), content);
    for (const char* name : {"feedback_items", "canned_replies", "be_auto_backup_settings"})
        BoxStore::openBox(QString::fromLatin1(name));

    const PersonalBoxesReport report = PersonalBoxes::open(documents);
    if (report.error) qInfo().noquote() << "Kişisel kutular: " + *report.error;

    // An empty stand-by account box is neither a fresh installation nor a place for new accounts.
    UserRepository::setAccountsStandBy(report.failed.contains(QStringLiteral("app_users")));
    UserRepository::loadSetupMarker();
    DocumentStore::setFilesDir(QDir(documents).filePath(QStringLiteral("davo_belgeler")));
    BoxStore::openBox(QStringLiteral("be_settings"));
    NetWorthHistoryRepository::migrateFromSettings(report.failed);
    UserAccess::instance().migrateFromSettings(report.failed);

    for (const char* name : {"data_pack_meta", "code_lists", "user_activity", "usage_stats", "net_log",
                             "content_versions", "tasarim_notlari"})
        BoxStore::openBox(QString::fromLatin1(name));
    SchemaMigrations::run();
    PlatformErrors::start(QStringLiteral("DocumentStore.ensureOpen"), [] { DocumentStore::ensureOpen(); });
}

void AppDatabase::compactMainBoxes() {
    ContentStore::withFullBox([] {
        MainBoxes::menu().compact();
        MainBoxes::content().compact();
    });
}

int AppDatabase::totalContentCount() {
    return ContentStore::length() + CodeListStore::totalEntries();
}

std::optional<QString> AppDatabase::mainBoxPath() {
    try {
        return MainBoxes::menu().path();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// ---- status ----

EncryptionStatus encryptionStatus(const PersonalBoxesReport& report) {
    if (report.allEncrypted() && !report.encrypted.isEmpty())
        return {true,
                QStringLiteral("Açık: kişisel kutular bu cihazda AES ile şifreli saklanıyor (anahtar işletim "
                               "sistemi anahtar zincirinde). Dışa aktardığınız yedek dosyaları, yedek "
                               "parolası tanımlıysa AES ile şifrelenir.")};
    if (!report.failed.isEmpty())
        return {false,
                QStringLiteral("Şifreli kişisel veriler açılamadı (%1 kutu): anahtar bulunamadı. Verileriniz "
                               "silinmedi; bu oturumda boş görünür. Anahtar zincirine erişimi kontrol edin.")
                    .arg(report.failed.size())};
    if (!report.plain.isEmpty())
        return {false,
                QStringLiteral("Anahtar zincirine erişilemedi; kişisel veriler bu açılışta şifresiz. Sonraki "
                               "açılışta yeniden denenecek.")};
    return {false, QStringLiteral("Bu ortamda şifreleme kullanılmıyor.")};
}

}  // namespace davo
