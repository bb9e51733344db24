#include "backup/backup_restore.h"

#include <gtest/gtest.h>
#include <zip.h>
#include <zlib.h>

#include <QCoro/QCoroTimer>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QJsonArray>
#include <QRegularExpression>

#include "accounts/vault_session.h"
#include "backup/backup_extract.h"
#include "backup/backup_work.h"
#include "backup/restore_listing.h"
#include "business/attachment_store.h"
#include "core/document_store.h"
#include "core/personal_boxes.h"
#include "core/replace_journal.h"
#include "core/secure_box_key_store.h"
#include "core/stored_entries.h"
#include "support/backup_fixture.h"
#include "support/kill_at_step.h"
#include "support/peak_memory.h"
#include "support/spreadsheet_writers.h"
#include "utils/json_text.h"
#include "utils/platform/secure_storage.h"

namespace davo {
namespace {

using testing::BackupFixture;
using testing::runTask;

// A value with its kind spelled out, lists and maps all the way down: two values read alike only
// when they hold the same kinds. Byte and text lists compare as the lists JSON gives back.
QString kinds(const QVariant& v) {
    switch (v.typeId()) {
        case QMetaType::UnknownType:
        case QMetaType::Nullptr:
            return "null";
        case QMetaType::Bool:
            return v.toBool() ? "true" : "false";
        case QMetaType::Int:
        case QMetaType::LongLong:
            return "i" + QString::number(v.toLongLong());
        case QMetaType::Double:
            return "d" + QString::number(v.toDouble(), 'g', 17);
        case QMetaType::QString:
            return "s\"" + v.toString() + "\"";
        case QMetaType::QByteArray: {
            QStringList parts;
            for (const char c : v.toByteArray())
                parts << "i" + QString::number(static_cast<unsigned char>(c));
            return "[" + parts.join(",") + "]";
        }
        case QMetaType::QStringList:
        case QMetaType::QVariantList: {
            QStringList parts;
            for (const QVariant& item : v.toList()) parts << kinds(item);
            return "[" + parts.join(",") + "]";
        }
        case QMetaType::QVariantMap: {
            QStringList parts;
            const QVariantMap m = v.toMap();
            for (auto it = m.cbegin(); it != m.cend(); ++it) parts << it.key() + ":" + kinds(it.value());
            return "{" + parts.join(",") + "}";
        }
        default:
            return QString("?") + v.typeName();
    }
}

QString boxText(const QString& name) {
    if (!BoxStore::isBoxOpen(name)) return name + " kapalı";
    const DataBox& box = BoxStore::box(name);
    QStringList lines;
    for (const QVariant& key : box.keys()) lines << key.toString() + " = " + kinds(box.get(key));
    return name + "\n" + lines.join("\n");
}

// Every file below a folder, by relative path, with the SHA-256 of its bytes.
QStringList filesBelow(const QString& folder) {
    QStringList out;
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(".lock")) continue;
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        out << path.mid(folder.size()) + " " +
                   QString::fromLatin1(
                       QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
    }
    out.sort();
    return out;
}

// Builds a ZIP file entry by entry (libzip), optionally encrypted.
void writeZip(const QString& path, const QList<std::pair<QString, QByteArray>>& entries,
              const std::optional<QString>& password = std::nullopt) {
    zip_t* z = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    ASSERT_NE(z, nullptr);
    for (const auto& [name, bytes] : entries) {
        auto* copy = static_cast<char*>(malloc(static_cast<size_t>(bytes.size()) + 1));
        memcpy(copy, bytes.constData(), static_cast<size_t>(bytes.size()));
        zip_source_t* src = zip_source_buffer(z, copy, static_cast<zip_uint64_t>(bytes.size()), 1);
        const zip_int64_t i = zip_file_add(z, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
        ASSERT_GE(i, 0);
        if (password)
            zip_file_set_encryption(z, static_cast<zip_uint64_t>(i), ZIP_EM_AES_256,
                                    password->toUtf8().constData());
    }
    ASSERT_EQ(zip_close(z), 0);
}

QByteArray readAll(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void writeAll(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

quint16 u16(const QByteArray& b, qsizetype at) {
    return static_cast<quint16>(static_cast<uchar>(b[at]) | static_cast<uchar>(b[at + 1]) << 8);
}
quint32 u32(const QByteArray& b, qsizetype at) {
    return u16(b, at) | static_cast<quint32>(u16(b, at + 2)) << 16;
}
void put32(QByteArray& b, qsizetype at, quint32 v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>((v >> (8 * i)) & 0xff);
}

// Walks the central directory: for each entry its name, the offset of its central record and of
// its local header.
struct CentralEntry {
    QString name;
    qsizetype central;
    qsizetype local;
};
QList<CentralEntry> centralDirectory(const QByteArray& zip) {
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    QList<CentralEntry> out;
    qsizetype at = u32(zip, end + 16);
    for (int i = 0; i < u16(zip, end + 10); ++i) {
        const int nameLen = u16(zip, at + 28);
        out.append(
            {QString::fromUtf8(zip.mid(at + 46, nameLen)), at, static_cast<qsizetype>(u32(zip, at + 42))});
        at += 46 + nameLen + u16(zip, at + 30) + u16(zip, at + 32);
    }
    return out;
}

struct RestoreTest : BackupFixture {
    QString backupPath() const { return QDir(root.path()).filePath("geri.zip"); }

    BackupRestoreSummary restore(const QString& zip, std::optional<QString> password = std::nullopt) {
        return runTask(restoreFromBackupFile(zip, std::move(password)));
    }
    // The refusal text of a restore that must fail.
    QString refusal(const QString& zip, std::optional<QString> password = std::nullopt) {
        try {
            restore(zip, std::move(password));
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
        return "geri yüklendi";
    }
    QStringList leftovers() const {
        QStringList out =
            QDir(AppFolders::temporary()).entryList({"davo_geri_*"}, QDir::AllEntries | QDir::NoDotAndDotDot);
        out << QDir(documents).entryList({"davo_files_restore*"}, QDir::AllEntries | QDir::NoDotAndDotDot);
        return out;
    }
    // Everything a restore may touch: the boxes and every file of the documents folder.
    QString device(const QStringList& boxes) const {
        QStringList parts;
        for (const QString& name : boxes) parts << boxText(name);
        parts << filesBelow(documents);
        return parts.join("\n");
    }
    // Elsewhere: a fresh documents folder with empty stores.
    void moveTo(const QTemporaryDir& elsewhere) {
        BoxStore::closeAll();
        DocumentStore::reset();
        AppFolders::redirect(elsewhere.path());
        documents = AppFolders::documents();
        BoxStore::init(documents);
    }
    // A backup ZIP around a data.json text and further entries.
    QString zipWith(const QByteArray& dataJson, QList<std::pair<QString, QByteArray>> more = {}) {
        more.prepend({"data.json", dataJson});
        writeZip(backupPath(), more);
        return backupPath();
    }
};

// --- Byte for byte ------------------------------------------------------------------------------

struct RoundTripCase {
    const char* label;
    std::optional<QString> password;
    BackupScope scope;
};

struct RestoreRoundTrip : RestoreTest, ::testing::WithParamInterface<RoundTripCase> {};

const QStringList kSeededBoxes{"menu_nodes",     "content_items",    "code_lists",   "feedback_items",
                               "canned_replies", "be_settings",      "be_staff",     "be_attachments",
                               "be_patients",    "content_versions", "user_activity"};

TEST_P(RestoreRoundTrip, EveryRecordDocumentAndFileComesBackWithItsKinds) {
    const RoundTripCase& c = GetParam();
    for (const QString& name : kSeededBoxes) open(name);
    put("menu_nodes", "r1",
        QVariantMap{{"id", "r1"}, {"parentId", QVariant()}, {"title", "Yayında"}, {"isPublished", true}});
    put("menu_nodes", "u1",
        QVariantMap{{"id", "u1"}, {"parentId", "r1"}, {"title", "Benim notlarım"}, {"isPublished", false}});
    put("content_items", "i1",
        QVariantMap{{"id", "i1"}, {"menuNodeId", "r1"}, {"sortOrder", 2}, {"noteText", "Ortak"}});
    put("content_items", "i2",
        QVariantMap{{"id", "i2"}, {"menuNodeId", "u1"}, {"fileId", "dçalışma"}, {"sortOrder", 0.5}});
    put("code_lists", "r1", QStringList{"e1", "Şeker", "e2", "Gıda"});
    put("feedback_items", "f1", QVariantMap{{"id", "f1"}, {"text", "Öneri"}});
    put("canned_replies", "tesekkur", "Teşekkürler, ilgileniyoruz.");
    DataBox& settings = BoxStore::box("be_settings");
    settings.put("liste", QVariantList{1, 2.5, "üç", QVariant(), true, QVariantMap{{"iç", QVariantList{}}}});
    settings.put("metinler", QStringList{"ilk", "İkinci"});
    settings.put("tam", 42);
    settings.put("tamKesir", 3.0);
    settings.put("kesir", 0.1);
    settings.put("buyuk", qint64(9007199254740991));
    settings.put("bayrak", false);
    settings.put("bos", QVariant());
    settings.put("bayt", QByteArray("\x00\x7f\xff", 3));
    settings.put(7, QString::fromUtf8("Tamsayı anahtar \"tırnak\"\n\t"));
    if (c.password) {  // records that need a password
        put("be_staff", "s1",
            QVariantMap{
                {"id", "s1"}, {"name", "Ayşe Çınar"}, {"salary", 30000.0}, {"days", QVariantList{1, 2}}});
        put("be_attachments", "a1",
            QVariantMap{{"name", "fiş.pdf"}, {"bytes", QByteArray("%PDF\x01", 5)}, {"size", 5}});
        put("be_patients", "p1", QVariantMap{{"id", "p1"}, {"data", "enc1:AAAA"}});
    }
    put("content_versions", "v1", QVariantMap{{"id", "v1"}, {"text", "Eski"}});
    put("user_activity", "gün", QVariantMap{{"seconds", 61}});
    putDocument("d1", QByteArray(70000, 'a') + "son", QString::fromUtf8("Çalışma İzni Şubat.pdf"));
    putDocument("d2", "ığüşöç", QString::fromUtf8("Ölçü.txt"));
    putAttachment(QString::fromUtf8("Reçeteler/Ağustos/ödeme ı.pdf"), QByteArray(5000, 'z'));
    putAttachment("kok.bin", QByteArray("\x00\x01", 2));

    const QString zipPath = QDir(root.path()).filePath("ilk.zip");
    runTask(buildBackupFile(zipPath, c.password, c.scope));
    const QJsonObject first = dataJson(zipPath, c.password);
    QStringList restoredIds;
    for (const char* member : {"menuNodes", "contentItems"})
        for (const QJsonValue& v : first.value(member).toArray())
            restoredIds << v.toObject().value("id").toString();

    // What the device held, as the restored stores must hold it.
    QMap<QString, QString> expected;
    for (const QString& name : kSeededBoxes) {
        const DataBox& box = BoxStore::box(name);
        QStringList lines;
        for (const QVariant& key : box.keys()) {
            const bool tree = name == "menu_nodes" || name == "content_items";
            if (tree && !restoredIds.contains(key.toString())) continue;
            lines << key.toString() + " = " + kinds(box.get(key));
        }
        const bool fullOnly = name == "code_lists" || name == "feedback_items" || name == "canned_replies" ||
                              name == "content_versions";
        if (fullOnly && c.scope == BackupScope::personal) lines.clear();
        expected.insert(name, name + "\n" + lines.join("\n"));
    }
    const QStringList documentsBefore = filesBelow(QDir(documents).filePath("davo_belgeler"));
    const QStringList attachmentsBefore = filesBelow(attachmentsDir());
    QMap<QString, QString> documentNames;
    for (const char* id : {"d1", "d2"}) documentNames.insert(id, DocumentStore::name(id).value_or("yok"));

    QTemporaryDir elsewhere;
    moveTo(elsewhere);
    for (const QString& name : kSeededBoxes) open(name);
    DocumentStore::setFilesDir(QDir(documents).filePath("davo_belgeler"));

    const BackupRestoreSummary summary = restore(zipPath, c.password);
    EXPECT_EQ(summary.scope, c.scope);
    EXPECT_EQ(summary.fileCount, 2);
    for (const QString& name : kSeededBoxes) EXPECT_EQ(boxText(name), expected.value(name));
    // An attachment's bytes come back as bytes, not as a list of numbers.
    if (c.password) {
        EXPECT_EQ(BoxStore::box("be_attachments").get("a1").toMap().value("bytes").typeId(),
                  QMetaType::QByteArray);
    }
    EXPECT_EQ(filesBelow(QDir(documents).filePath("davo_belgeler")), documentsBefore);
    EXPECT_EQ(filesBelow(attachmentsDir()), attachmentsBefore);
    for (const char* id : {"d1", "d2"})
        EXPECT_EQ(DocumentStore::name(id).value_or("yok"), documentNames.value(id));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();

    // A second backup of the restored device says the same, but for the moment it was taken.
    Clock::setNow(QDateTime(QDate(2026, 3, 11), QTime(18, 30)));
    const QString second = QDir(root.path()).filePath("ikinci.zip");
    runTask(buildBackupFile(second, c.password, c.scope));
    QString a = QString::fromUtf8(entry(zipPath, "data.json", c.password).value_or("?"));
    QString b = QString::fromUtf8(entry(second, "data.json", c.password).value_or("!"));
    EXPECT_NE(a, b);
    a.replace("2026-03-10T09:00:00.000", "ZAMAN");
    b.replace("2026-03-11T18:30:00.000", "ZAMAN");
    EXPECT_EQ(a, b);
}

INSTANTIATE_TEST_SUITE_P(
    Backups, RestoreRoundTrip,
    ::testing::Values(RoundTripCase{"plain", std::nullopt, BackupScope::full},
                      RoundTripCase{"encrypted", QString::fromUtf8("Parola-ğüş-2026"), BackupScope::full},
                      RoundTripCase{"personal", QString::fromUtf8("Parola-ğüş-2026"), BackupScope::personal}),
    [](const auto& info) { return std::string(info.param.label); });

// --- Refusals ------------------------------------------------------------------------------------

const QString kDamaged = QString::fromUtf8("Yedek dosyası açılamadı: geçerli bir .zip değil ya da bozuk.");
const QByteArray kMinimal =
    R"({"formatVersion":2,"scope":"full","menuNodes":[{"id":"m1"}],"contentItems":[]})";

struct Refusal {
    const char* label;
    std::function<QString(RestoreTest&)> make;  // gives the path of the file to restore
    QString text;                               // ends in "…" when only the beginning is fixed
};

QString fileWith(RestoreTest& t, const QByteArray& bytes) {
    writeAll(t.backupPath(), bytes);
    return t.backupPath();
}
std::function<QString(RestoreTest&)> data(const char* json, QList<std::pair<QString, QByteArray>> more = {}) {
    return [json, more](RestoreTest& t) { return t.zipWith(QByteArray(json), more); };
}
std::function<QString(RestoreTest&)> unsafeFile(const QString& name) {
    return [name](RestoreTest& t) { return t.zipWith(kMinimal, {{"files/ok.txt", "1"}, {name, "x"}}); };
}
QString unsafeText(const QString& path) {
    return QString::fromUtf8("Geçersiz yedek: güvenli olmayan dosya yolu (\"%1\").").arg(path);
}

const std::vector<Refusal>& refusals() {
    static const std::vector<Refusal> cases = {
        {"not a zip", [](RestoreTest& t) { return fileWith(t, "merhaba, ben bir yedek değilim"); }, kDamaged},
        {"truncated",
         [](RestoreTest& t) {
             const QString zip = t.zipWith(kMinimal, {{"files/a.bin", QByteArray(100000, 'q')}});
             return fileWith(t, readAll(zip).left(readAll(zip).size() / 2));
         },
         kDamaged},
        {"damaged entry",
         [](RestoreTest& t) {
             const QString zip = t.zipWith(kMinimal);
             QByteArray bytes = readAll(zip);
             const CentralEntry e = centralDirectory(bytes).value(0);
             const qsizetype start = e.local + 30 + u16(bytes, e.local + 26) + u16(bytes, e.local + 28);
             bytes[start + 3] = static_cast<char>(bytes[start + 3] ^ 0x5a);
             return fileWith(t, bytes);
         },
         kDamaged},
        {"no data.json",
         [](RestoreTest& t) {
             return (writeZip(t.backupPath(), {{"veri.json", kMinimal}}), t.backupPath());
         },
         "Geçersiz yedek dosyası: data.json bulunamadı."},
        {"newer format", data(R"({"formatVersion":4,"menuNodes":[{"id":"m1"}]})"),
         "Bu yedek daha yeni bir uygulama sürümüyle alınmış (biçim 4). Lütfen uygulamayı güncelleyin."},
        {"version as text", data(R"({"formatVersion":"2"})"),
         "Geçersiz yedek: \"formatVersion\" beklenen türde değil."},
        {"version as double", data(R"({"formatVersion":2.0})"),
         "Geçersiz yedek: \"formatVersion\" beklenen türde değil."},
        {"record not an object", data(R"({"menuNodes":[{"id":"m1"}],"contentItems":[1]})"),
         "Geçersiz yedek: \"contentItems\" içinde kayıt nesnesi değil."},
        {"record without id", data(R"({"menuNodes":[{"id":""}]})"),
         "Geçersiz yedek: \"menuNodes\" içinde kimliği (id) olmayan kayıt var."},
        {"id not a text", data(R"({"menuNodes":[{"id":"m1"}],"feedbackItems":[{"id":5}]})"),
         "Geçersiz yedek: \"feedbackItems\" içinde kimliği (id) olmayan kayıt var."},
        {"records not a list", data(R"({"menuNodes":{"id":"m1"}})"),
         "Geçersiz yedek: \"menuNodes\" beklenen türde değil."},
        {"code lists not an object", data(R"({"menuNodes":[{"id":"m1"}],"codeLists":[]})"),
         "Geçersiz yedek: \"codeLists\" bir nesne değil."},
        {"code list empty menu id", data(R"({"menuNodes":[{"id":"m1"}],"codeLists":{"":[]}})"),
         "Geçersiz yedek: \"codeLists\" içinde geçersiz menü kimliği."},
        {"code list not a list", data(R"({"menuNodes":[{"id":"m1"}],"codeLists":{"m1":"a"}})"),
         "Geçersiz yedek: \"codeLists[m1]\" bir liste değil."},
        {"code list with a number", data(R"({"menuNodes":[{"id":"m1"}],"codeLists":{"m1":["a",1]}})"),
         "Geçersiz yedek: \"codeLists[m1]\" metin olmayan değer içeriyor."},
        {"replies not texts", data(R"({"menuNodes":[{"id":"m1"}],"cannedReplies":{"a":1}})"),
         "Geçersiz yedek: \"cannedReplies\" beklenen türde değil."},
        {"boxes not an object", data(R"({"menuNodes":[{"id":"m1"}],"boxes":[]})"),
         "Geçersiz yedek: \"boxes\" beklenen türde değil."},
        {"box not an object", data(R"({"menuNodes":[{"id":"m1"}],"boxes":{"be_staff":[]}})"),
         "Geçersiz yedek: \"boxes/be_staff\" beklenen türde değil."},
        {"documents not an object", data(R"({"menuNodes":[{"id":"m1"}],"documentFiles":[]})"),
         "Geçersiz yedek: \"documentFiles\" beklenen türde değil."},
        {"document id with a folder",
         data(R"({"menuNodes":[{"id":"m1"}],"documentFiles":{"a/b":{}}})", {{"docdb/a/b", "x"}}),
         "Geçersiz yedek: güvenli olmayan belge kimliği."},
        {"document id climbing out",
         data(R"({"menuNodes":[{"id":"m1"}],"documentFiles":{"..":{}}})", {{"docdb/..", "x"}}),
         "Geçersiz yedek: güvenli olmayan belge kimliği."},
        {"document missing", data(R"({"menuNodes":[{"id":"m1"}],"documentFiles":{"d9":{"name":"a"}}})"),
         "Geçersiz yedek: \"docdb/d9\" belgesi zip içinde yok."},
        {"document digest",
         data(R"({"menuNodes":[{"id":"m1"}],"documentFiles":{"d9":{"name":"Ölçü.pdf","sha256":"00"}}})",
              {{"docdb/d9", "x"}}),
         "Geçersiz yedek: \"Ölçü.pdf\" belgesi bozuk (sağlama toplamı tutmuyor)."},
        {"empty full backup", data(R"({"formatVersion":2,"scope":"full","menuNodes":[]})"),
         "Bu yedek BOŞ görünüyor (hiç menü içermiyor) ama cihazda veri var; geri yükleme yapılmadı. Yanlış "
         "dosyayı "
         "seçtiyseniz başka bir yedek deneyin."},
        {"path climbing out", unsafeFile("files/a/../../x"), unsafeText("a/../../x")},
        {"backslash", unsafeFile("files/a\\b"), unsafeText("a\\b")},
        {"colon", unsafeFile("files/c:x"), unsafeText("c:x")},
        {"absolute", unsafeFile("files//etc/x"), unsafeText("/etc/x")},
        {"device name", unsafeFile("files/CON.txt"), unsafeText("CON.txt")},
        {"device name lower case", unsafeFile("files/ek/lpt9"), unsafeText("ek/lpt9")},
        {"pipe", unsafeFile("files/a|b"), unsafeText("a|b")},
        {"question mark", unsafeFile("files/a?.pdf"), unsafeText("a?.pdf")},
        {"trailing dot", unsafeFile("files/ek./a"), unsafeText("ek./a")},
        {"trailing blank", unsafeFile("files/ek /a"), unsafeText("ek /a")},
        {"bad UTF-8", data("{\"menuNodes\":[{\"id\":\"m\xff\"}]}"),
         "Geçersiz yedek: data.json geçerli UTF-8 değil (bayt…"},
        {"lone surrogate", data(R"({"menuNodes":[{"id":"m\ud800"}]})"),
         "Geçersiz yedek: data.json bozuk (bayt…"},
        {"malformed JSON", data(R"({"menuNodes":[{"id":"m1"})"), "Geçersiz yedek: data.json bozuk (bayt…"},
        {"trailing garbage", data(R"({"menuNodes":[{"id":"m1"}]} x)"),
         "Geçersiz yedek: data.json bozuk (bayt…"},
        {"not an object", data(R"([{"id":"m1"}])"), "Geçersiz yedek: data.json bir nesne değil."},
    };
    return cases;
}

// The device a refused or failed restore must leave as it was.
const QStringList kDeviceBoxes{"menu_nodes",  "content_items", "code_lists",
                               "be_settings", "be_staff",      "be_access"};

void seedDevice(RestoreTest& t) {
    for (const QString& name : kDeviceBoxes) t.open(name);
    t.put("menu_nodes", "m0", QVariantMap{{"id", "m0"}, {"title", "Cihazdaki"}});
    t.put("content_items", "c0", QVariantMap{{"id", "c0"}, {"menuNodeId", "m0"}});
    t.put("be_settings", "tema", "koyu");
    t.put("be_staff", "s0", QVariantMap{{"id", "s0"}});
    t.put("be_access", "a0", true);
    t.putDocument("d1", "eski belge", "eski.pdf");
    t.putAttachment(QString::fromUtf8("eski/ödeme.pdf"), "eski ek");
}

TEST_F(RestoreTest, EveryRefusalLeavesTheDeviceAsItWas) {
    seedDevice(*this);
    const QString before = device(kDeviceBoxes);
    for (const Refusal& r : refusals()) {
        SCOPED_TRACE(r.label);
        const QString path = r.make(*this);
        const QString text = refusal(path);
        const QString expected = QString::fromUtf8(r.text.toUtf8());
        if (expected.endsWith(QChar(0x2026)))
            EXPECT_TRUE(text.startsWith(expected.chopped(1))) << text.toStdString();
        else
            EXPECT_EQ(text, expected);
        QFile::remove(path);
        EXPECT_EQ(device(kDeviceBoxes), before);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
    }
}

QByteArray repeated(const QByteArray& head, const QByteArray& item, qint64 times, const QByteArray& tail) {
    QByteArray out = head;
    out.reserve(head.size() + item.size() * times + tail.size());
    for (qint64 i = 0; i < times; ++i) out += item;
    return out + tail;
}

// Files of a few kilobytes that would take gigabytes, or leave a box that slows every later start:
// each is refused by the first reading of data.json, which holds none of it, and nothing changes.
TEST_F(RestoreTest, ACraftedDataJsonIsRefusedByTheLimitItPassesAndChangesNothing) {
    seedDevice(*this);
    open("be_expenses");
    const QStringList boxes = kDeviceBoxes + QStringList{"be_expenses"};
    const QString before = device(boxes);
    const QByteArray head = R"({"formatVersion":2,"scope":"full","menuNodes":[{"id":"m1"}],)";
    const QByteArray deep = QByteArray(200, '[') + QByteArray(200, ']');
    auto limit = [](const char* what) {
        return QString::fromUtf8("geri.zip: %1 sınırını aşıyor; geri yükleme yapılmadı.")
            .arg(QString::fromUtf8(what));
    };
    struct Case {
        const char* label;
        QByteArray json;
        QString text;
    } cases[] = {
        {"32 M zeros at the top level", repeated(head + R"("x":[)", "0,", 32'000'000, "0]}"),
         limit("\"x\" içindeki bir kayıt 250.000 değer")},
        {"a top level of zeros", repeated("[", "0,", 32'000'000, "0]"),
         limit("\"data.json\" içindeki bir kayıt 250.000 değer")},
        {"100,000 arrays 200 deep in one record",
         repeated(head + R"("boxes":{"be_staff":{"s1":[)", deep + ",", 99'999, deep + "]}}}"),
         limit("\"be_staff\" içindeki bir kayıt 16 düzey iç içe geçme")},
        {"8 M zeros in one expense",
         repeated(head + R"("boxes":{"be_expenses":{"e1":{"id":"e1","tutar":[)", "0,", 8'000'000, "0]}}}}"),
         limit("\"be_expenses\" içindeki bir kayıt 250.000 değer")},
        {"expenses of 200,000 zeros each",
         repeated(head + R"("boxes":{"be_expenses":{)", R"("e":[)" + repeated("", "0,", 200'000, "0],"), 40,
                  R"("son":0}}})"),
         limit("geri yüklenecek kayıtların her açılışta bellekte tutacağı 32 MB")},
        {"one giant text", repeated(head + R"("x":")", "a", 48 << 20, "\"}"),
         limit("data.json içindeki tek bir metin ya da sayı 40 MB")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString zip = zipWith(c.json);
        EXPECT_LT(QFileInfo(zip).size(), 1 << 20);
        const auto measured = davo::testing::runMeasured([&] {
            QTemporaryDir work;
            BackupExtractJob job;
            job.zipPath = zip;
            job.workDir = work.path();
            job.openBoxes = boxes;
            extractBackupZip(job);
        });
        ASSERT_TRUE(measured);
        EXPECT_EQ(measured->message, c.text);
        EXPECT_LT(measured->peakGrowth, davo::testing::kPeakBudgetBytes);

        EXPECT_EQ(refusal(zip), c.text);
        EXPECT_EQ(device(boxes), before);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
        EXPECT_FALSE(QFileInfo::exists(QDir(documents).filePath("davo_islem_geri_yukleme")));
    }
}

QString shaOf(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The records of a box, each a list of `perRecord` copies of `item`, as the pieces of a data.json.
QList<QPair<QByteArray, qint64>> boxOfLists(const QByteArray& box, int records, const QByteArray& item,
                                            qint64 perRecord) {
    QList<QPair<QByteArray, qint64>> pieces{
        {R"({"formatVersion":2,"scope":"full","menuNodes":[{"id":"m1"}],"boxes":{")" + box + "\":{", 1}};
    for (int i = 0; i < records; ++i) {
        pieces.append({(i ? ",\"r" : "\"r") + QByteArray::number(i) + "\":[", 1});
        pieces.append({item + ",", perRecord - 1});
        pieces.append({item + "]", 1});
    }
    pieces.append({"}}}", 1});
    return pieces;
}

// Four backups of a megabyte at most whose records, restored, would take from a
// quarter of a gigabyte to gigabytes at every later start: empty lists by the million, and long
// texts in the pharmacy's own records. Each is refused by the restore's first reading, naming the
// limit, within the memory any outside file may take; no box file changes, so a later start costs
// nothing more than before.
TEST_F(RestoreTest, KilobyteBackupsCannotTaxLaterStarts) {
    seedDevice(*this);
    const QStringList restorable{"be_pharmacy_data", "be_sgk_invoices"};
    for (const QString& name : restorable) open(name).put("eski", "kayıt");
    const QStringList boxes = kDeviceBoxes + restorable;
    for (const QString& name : boxes) BoxStore::box(name).flush();
    const QString before = device(boxes);
    const QString text = QString(400, QChar('a'));
    const struct {
        const char* label;
        QList<QPair<QByteArray, qint64>> pieces;
    } cases[] = {
        {"4 M empty lists", boxOfLists("be_pharmacy_data", 2, "[]", 2'000'000)},
        {"10 M empty lists", boxOfLists("be_sgk_invoices", 5, "[]", 2'000'000)},
        {"40 M empty lists", boxOfLists("be_pharmacy_data", 20, "[]", 2'000'000)},
        {"a million long texts", boxOfLists("be_pharmacy_data", 5, "\"" + text.toUtf8() + "\"", 200'000)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        writeAll(backupPath(), davo::testing::zipOfPieces("data.json", c.pieces));
        // Long texts compress less than empty lists: that one is about 1.3 MB.
        EXPECT_LT(QFileInfo(backupPath()).size(), 2 << 20);
        const auto measured = davo::testing::runMeasured([&] {
            setRestoreInPlaceForTests(true);
            restore(backupPath());
        });
        ASSERT_TRUE(measured);
        EXPECT_TRUE(measured->message.startsWith("geri.zip: ") &&
                    measured->message.contains("sınırını aşıyor"))
            << measured->message.toStdString();
        EXPECT_LT(measured->peakGrowth, davo::testing::kPeakBudgetBytes);
        EXPECT_EQ(device(boxes), before);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
    }
}

// Bytes stored as numbers come back as those bytes or not at all: a value outside 0–255, a
// fraction or bytes that do not match the record's sha256 leave that attachment out, say so, and
// the rest of the backup comes back.
TEST_F(RestoreTest, OutOfRangeAttachmentBytesAreRefused) {
    seedDevice(*this);
    open("be_attachments").put("eski", QVariantMap{{"name", "eski.pdf"}});
    const QByteArray good("\x01\x02\x03", 3);
    const QString goodSha = shaOf(good);
    const QByteArray json = QString(R"({"formatVersion":3,"scope":"full","menuNodes":[{"id":"m1"}],
        "boxes":{"be_attachments":{
        "a1":{"name":"kötü.pdf","bytes":[1,256,3],"size":3},
        "a2":{"name":"iyi.pdf","bytes":[1,2,3],"sha256":"%1","size":3},
        "a3":{"name":"eksi.pdf","bytes":[-1]},
        "a4":{"name":"kesir.pdf","bytes":[1.5]},
        "a5":{"name":"değişmiş.pdf","bytes":[1,2],"sha256":"%1"},
        "a6":{"name":"ayrı.pdf","bytes":{"zipEntry":"attachments/0"},"sha256":"%1"},
        "a7":{"name":"ayrı-bozuk.pdf","bytes":{"zipEntry":"attachments/1"},"sha256":"%1"},
        "a8":{"name":"yok.pdf","bytes":{"zipEntry":"attachments/9"}}},
        "be_settings":{"tema":"açık"}}})")
                                .arg(goodSha)
                                .toUtf8();
    zipWith(json, {{"attachments/0", good}, {"attachments/1", "xyz"}});
    const BackupRestoreSummary s = restore(backupPath());
    const DataBox& box = BoxStore::box("be_attachments");
    EXPECT_EQ(box.keys(), (QVariantList{"a2", "a6"}));
    EXPECT_EQ(box.get("a2").toMap().value("bytes").toByteArray(), good);
    EXPECT_EQ(box.get("a6").toMap().value("bytes").toByteArray(), good);
    EXPECT_EQ(BoxStore::box("be_settings").get("tema"), "açık");
    const QStringList expected{
        "\"kötü.pdf\" eki geri yüklenmedi: baytları 0–255 aralığı dışında değer içeriyor.",
        "\"eksi.pdf\" eki geri yüklenmedi: baytları 0–255 aralığı dışında değer içeriyor.",
        "\"kesir.pdf\" eki geri yüklenmedi: baytları 0–255 aralığı dışında değer içeriyor.",
        "\"değişmiş.pdf\" eki geri yüklenmedi: baytları kayıtlı sağlama toplamını (sha256) tutmuyor.",
        "\"yok.pdf\" eki geri yüklenmedi: baytları yedekte yok.",
        "\"ayrı-bozuk.pdf\" eki geri yüklenmedi: baytları kayıtlı sağlama toplamını (sha256) tutmuyor.",
    };
    EXPECT_EQ(s.refusedRecords, expected);
    EXPECT_TRUE(restoreSummaryText(s).contains(expected.first()));
    EXPECT_EQ(s.recordCount, 3);
}

// An attachment's bytes come back only as long as its "size" says and with the digest its "sha256"
// gives, whether they lie in data.json or in an entry of their own; a record that says neither
// takes its bytes as they are. One that differs is left out and named, and the rest comes back.
TEST_F(RestoreTest, AnAttachmentWhoseBytesDifferFromItsSizeOrDigestIsLeftOutAndNamed) {
    seedDevice(*this);
    open("be_attachments");
    const QByteArray bytes("\x05\x06\x07\x08", 4);
    const QString sha = shaOf(bytes);
    const QString otherSha = shaOf("başka");
    const QString size = QStringLiteral("baytları kayıtlı boyutu (size) tutmuyor.");
    const QString digest = QStringLiteral("baytları kayıtlı sağlama toplamını (sha256) tutmuyor.");
    const struct {
        const char* label;
        QString members;  // besides "name" and "bytes"
        QString why;      // empty: it comes back
    } cases[] = {
        {"size and digest right", QString(R"("size":4,"sha256":"%1")").arg(sha), {}},
        {"digest in capitals", QString(R"("size":4,"sha256":"%1")").arg(sha.toUpper()), {}},
        {"size right, no digest", R"("size":4)", {}},
        {"neither", R"("addedAt":"2026-01-02")", {}},
        {"size too small", QString(R"("size":3,"sha256":"%1")").arg(sha), size},
        {"size too large", QString(R"("size":5,"sha256":"%1")").arg(sha), size},
        {"wrong digest", QString(R"("size":4,"sha256":"%1")").arg(otherSha), digest},
        {"wrong digest, no size", QString(R"("sha256":"%1")").arg(otherSha), digest},
        {"no digest, wrong size", R"("size":40)", size},
        {"a fraction for size", R"("size":4.5)", size},
        {"a whole number written with a point", R"("size":4.0)", {}},
    };
    QStringList records;
    QStringList expectedKeys;
    QStringList expectedRefusals;
    QStringList laterRefusals;  // entries of their own are checked once they are out
    QList<std::pair<QString, QByteArray>> entries;
    int n = 0;
    for (const auto& c : cases) {
        for (const bool ownEntry : {false, true}) {
            const QString key = QStringLiteral("k%1").arg(n++, 2, 10, QChar('0'));
            const QString name = QString::fromUtf8(c.label) + (ownEntry ? " (ayrı)" : " (içinde)");
            QString bytesJson = "[5,6,7,8]";
            if (ownEntry) {
                const QString entry = QStringLiteral("attachments/%1").arg(entries.size());
                entries.append({entry, bytes});
                bytesJson = QStringLiteral(R"({"zipEntry":"%1"})").arg(entry);
            }
            records
                << QStringLiteral(R"("%1":{"name":"%2","bytes":%3,%4})").arg(key, name, bytesJson, c.members);
            if (c.why.isEmpty())
                expectedKeys << key;
            else
                (ownEntry ? laterRefusals : expectedRefusals)
                    << "\"" + name + "\" eki geri yüklenmedi: " + c.why;
        }
    }
    const QByteArray json =
        (R"({"formatVersion":3,"scope":"full","menuNodes":[{"id":"m1"}],"boxes":{"be_attachments":{)" +
         records.join(",") + "}}}")
            .toUtf8();
    zipWith(json, entries);
    const BackupRestoreSummary s = restore(backupPath());
    QStringList keys;
    const DataBox& box = BoxStore::box("be_attachments");
    for (const QVariant& key : box.keys()) {
        keys << key.toString();
        EXPECT_EQ(box.get(key).toMap().value("bytes").toByteArray(), bytes) << key.toString().toStdString();
    }
    EXPECT_EQ(keys, expectedKeys);
    EXPECT_EQ(s.refusedRecords, expectedRefusals + laterRefusals);
    EXPECT_EQ(s.recordCount, expectedKeys.size());
}

// A writer that knows its backup could not come back refuses it with the reason.
TEST_F(RestoreTest, ABackupThatCouldNotBeRestoredIsRefusedWhenMade) {
    open("be_settings").put("tema", "koyu");
    putAttachment("buyuk.bin", QByteArray(26214401, 'x'));
    const QString path = QDir(root.path()).filePath("olmayacak.zip");
    QString text;
    try {
        runTask(buildBackupFile(path, std::nullopt, BackupScope::full));
    } catch (const BackupNotRestorableError& e) {
        text = QString::fromUtf8(e.what());
    }
    EXPECT_EQ(text,
              QString::fromUtf8("Yedek alınmadı: bu yedek geri yüklenemezdi. Yedekteki bir dosya 25 MB'tan "
                                "büyük olurdu: files/buyuk.bin"));
    EXPECT_FALSE(QFileInfo::exists(path));
}

#ifdef Q_OS_LINUX
// Seven attachments of the largest size the attachment store takes come back byte for byte: their
// bytes travel as entries of their own, and the restore holds no more than any outside file may
// take beyond what the box keeps.
TEST_F(RestoreTest, SevenLargeAttachmentsComeBackByteEqual) {
    open("be_attachments");
    QStringList digests;
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    for (int i = 0; i < 7; ++i) {
        QByteArray bytes(AttachmentStore::kMaxBytes, Qt::Uninitialized);
        auto* words = reinterpret_cast<std::uint64_t*>(bytes.data());
        for (qsizetype w = 0; w < bytes.size() / 8; ++w) {
            state ^= state << 13;
            state ^= state >> 7;
            state ^= state << 17;
            words[w] = state;
        }
        const QString id = QStringLiteral("ek-%1").arg(i);
        put("be_attachments", id, documentRecord(bytes, QStringLiteral("tarama-%1.pdf").arg(i)));
        digests << id + " " + shaOf(bytes);
    }
    const QString zip = QDir(root.path()).filePath("ekler.zip");
    const QString password = "Parola-2026";
    runTask(buildBackupFile(zip, password, BackupScope::full));
    EXPECT_LT(entry(zip, "data.json", password).value_or(QByteArray(1 << 20, 'x')).size(), 64 << 10);

    QTemporaryDir elsewhere;
    moveTo(elsewhere);
    open("be_attachments");
    BoxStore::closeAll();
    const auto measured = davo::testing::runMeasured([&] {
        setRestoreInPlaceForTests(true);
        open("be_attachments");
        for (const char* name : {"menu_nodes", "content_items", "code_lists"}) open(name);
        const BackupRestoreSummary s = restore(zip, password);
        if (s.recordCount != 7 || !s.refusedRecords.isEmpty()) throw std::runtime_error("eksik ek");
        QStringList got;
        const DataBox& box = BoxStore::box("be_attachments");
        for (const QVariant& key : box.keys())
            got << key.toString() + " " + shaOf(box.get(key).toMap().value("bytes").toByteArray());
        if (got != digests) throw std::runtime_error(("farklı: " + got.join(", ")).toStdString());
    });
    ASSERT_TRUE(measured);
    EXPECT_EQ(measured->message.toStdString(), "");
    EXPECT_LT(measured->peakGrowth - measured->endGrowth, davo::testing::kPeakBudgetBytes);
}
#endif

// A CSV of one line repeated deflates about a thousandfold: three such attachments of 20 MB make a
// backup of a few hundred kilobytes that still comes back byte for byte, the automatic one as much
// as one made by hand, since what lies in the record store's file is not held in memory at a start.
TEST_F(RestoreTest, EveryStoredAttachmentMakesARestorableBackup) {
    open("be_attachments");
    QStringList digests;
    for (int i = 0; i < 3; ++i) {
        const QByteArray line = QStringLiteral("%1;2026-01-0%1;PAROL 500 MG 20 TB;1;42,50\n").arg(i).toUtf8();
        QByteArray csv;
        csv.reserve(20'000'000);
        while (csv.size() + line.size() <= 20'000'000) csv += line;
        const QString id = QStringLiteral("csv-%1").arg(i);
        put("be_attachments", id, documentRecord(csv, QStringLiteral("satışlar-%1.csv").arg(i)));
        digests << id + " " + shaOf(csv);
    }
    const QString zip = QDir(root.path()).filePath("ekler.zip");
    const QString password = "Parola-2026";
    runTask(buildBackupFile(zip, password, BackupScope::full));
    EXPECT_LT(QFileInfo(zip).size(), 1 << 20);

    QTemporaryDir elsewhere;
    moveTo(elsewhere);
    open("be_attachments");
    for (const char* name : {"menu_nodes", "content_items", "code_lists"}) open(name);
    const BackupRestoreSummary s = restore(zip, password);
    EXPECT_EQ(s.recordCount, 3);
    EXPECT_TRUE(s.refusedRecords.isEmpty()) << s.refusedRecords.join("\n").toStdString();
    QStringList got;
    const DataBox& box = BoxStore::box("be_attachments");
    for (const QVariant& key : box.keys())
        got << key.toString() + " " + shaOf(box.get(key).toMap().value("bytes").toByteArray());
    EXPECT_EQ(got, digests);
}

// Small attachments are held in memory at every start: a backup whose small ones deflate so well
// that a restore would refuse them is not made, and the refusal names them and says what to do.
TEST_F(RestoreTest, ABackupRefusedForMemoryNamesTheRecordsAndTheWayOut) {
    open("be_attachments");
    const QByteArray line("aynı satır;1;2;3\n");
    QByteArray csv;
    while (csv.size() + line.size() < 1'000'000) csv += line;
    for (int i = 0; i < 40; ++i)
        put("be_attachments", QStringLiteral("ek-%1").arg(i, 2, 10, QChar('0')),
            documentRecord(csv + QByteArray::number(i), QStringLiteral("liste-%1.csv").arg(i)));
    QString text;
    try {
        build("Parola-2026");
    } catch (const BackupNotRestorableError& e) {
        text = QString::fromUtf8(e.what());
    }
    EXPECT_TRUE(
        text.startsWith("Yedek alınmadı: bu yedek geri yüklenemezdi. geri yüklenecek kayıtların her "
                        "açılışta bellekte tutacağı "))
        << text.toStdString();
    EXPECT_TRUE(text.contains(" En çok yer tutan kayıtlar: \"liste-")) << text.toStdString();
    EXPECT_EQ(text.count(" eki ("), 5) << text.toStdString();
    EXPECT_TRUE(
        text.endsWith("Bu kayıtları silin ya da küçültün (bir eki .zip olarak sıkıştırıp yeniden "
                      "ekleyebilirsiniz), sonra yedeği yeniden alın."))
        << text.toStdString();
    EXPECT_FALSE(QFileInfo::exists(target()));
}

#ifdef Q_OS_LINUX
// A backup this program wrote of a million records comes back whole, while the restore itself holds
// no more than any outside file may take beyond what the boxes it fills keep, and the writer no more
// than a small multiple of one box's file.
TEST_F(RestoreTest, AMillionRecordsComeBackWhileTheRestoreStaysWithinTheBound) {
    // Spread over registers as a pharmacy's own records would be.
    const QStringList boxes{
        "be_trash",  "be_expense_categories", "be_pharmacy_tasks", "user_activity",
        "be_access", "be_vehicle_types",      "be_tax_deadlines",  "be_special_tracking_types"};
    constexpr int kPerBox = 125'000;
    auto keyOf = [](const QString& box, int i) {
        return QStringLiteral("%1-%2").arg(box).arg(i, 6, 10, QChar('0'));
    };
    auto record = [&](const QString& box, int i) {
        return QVariantMap{{"id", keyOf(box, i)}, {"ad", QString::fromUtf8("Kayıt %1 · Çağrı Öztürk").arg(i)},
                           {"tutar", i * 1.25},   {"adet", i % 97},
                           {"tamam", i % 2 == 0}, {"etiketler", QVariantList{"kira", i}}};
    };
    for (const QString& name : boxes) {
        DataBox& box = open(name);
        for (int from = 0; from < kPerBox; from += 50'000) {
            std::vector<StoredEntry> entries;
            for (int i = from; i < std::min(from + 50'000, kPerBox); ++i)
                entries.push_back(toStoredEntry(keyOf(name, i), record(name, i)));
            putStoredEntries(box, entries);
        }
    }
    qint64 largestBox = 0;
    for (const QString& name : boxes) {
        DataBox& box = open(name);
        box.flush();
        largestBox = std::max(largestBox, QFileInfo(box.path()).size());
    }
    // The writer reads each box as it writes it: what it holds stays near one box's file, not the
    // million records as Qt values.
    const QString zip = QDir(root.path()).filePath("milyon.zip");
    const auto written =
        davo::testing::runMeasured([&] { runTask(buildBackupFile(zip, std::nullopt, BackupScope::full)); });
    ASSERT_TRUE(written);
    ASSERT_EQ(written->message.toStdString(), "");
    std::printf("backup writer peak at 1000000 records: %lld MiB (largest box file %lld MiB)\n",
                written->peakGrowth / 1048576, largestBox / 1048576);
    EXPECT_LT(written->peakGrowth, 5 * largestBox / 2 + (32 << 20));

    // The restore runs in a child of its own.
    QTemporaryDir elsewhere;
    moveTo(elsewhere);
    const QStringList all = QStringList{"menu_nodes", "content_items", "code_lists"} + boxes;
    for (const QString& name : all) open(name);
    BoxStore::closeAll();
    const auto measured = davo::testing::runMeasured([&] {
        setRestoreInPlaceForTests(true);
        for (const QString& name : all) open(name);
        DocumentStore::setFilesDir(QDir(documents).filePath("davo_belgeler"));
        const BackupRestoreSummary summary = restore(zip);
        if (summary.recordCount != 8 * kPerBox) throw std::runtime_error("eksik kayıt");
    });
    ASSERT_TRUE(measured);
    EXPECT_EQ(measured->message.toStdString(), "");
    const long long own = measured->peakGrowth - measured->endGrowth;
    EXPECT_LT(own, davo::testing::kPeakBudgetBytes);
    std::printf("restore of a million records: peak +%lld MB, kept by the boxes %lld MB\n",
                measured->peakGrowth / 1048576, measured->endGrowth / 1048576);

    for (const QString& name : boxes) {
        const DataBox& box = open(name);
        ASSERT_EQ(box.length(), kPerBox) << name.toStdString();
        for (int i = 0; i < kPerBox; ++i) {
            const QString key = keyOf(name, i);
            const QVariant stored = box.get(key);
            ASSERT_EQ(stored, record(name, i)) << key.toStdString();
            // The kinds of numbers too, on a sample.
            if (i % 1000 == 0) {
                ASSERT_EQ(kinds(stored), kinds(record(name, i))) << key.toStdString();
            }
        }
    }
}
#endif

TEST(BackupPathTest, ControlCharactersAndWindowsNamesAreUnsafeEverywhere) {
    // libzip will not even write these names; a hand-made archive could carry them.
    for (const QString& path :
         {QString("a") + QChar(0x07) + "b", QString("a") + QChar(0x7f), QString("x/aux.tar.gz"),
          QString("COM1"), QString("ek/Nul .txt"), QString("a*")})
        EXPECT_FALSE(isSafeBackupRelativePath(path)) << path.toStdString();
    for (const QString& path : {QString::fromUtf8("Reçeteler/ödeme ı.pdf"), QString("a/b/c"),
                                QString(".gizli"), QString("COM10"), QString("console.txt"), QString("a..b")})
        EXPECT_TRUE(isSafeBackupRelativePath(path)) << path.toStdString();
}

TEST_F(RestoreTest, OnlyAMissingOrWrongPasswordAsksForAnother) {
    seedDevice(*this);
    const QString before = device(kDeviceBoxes);
    writeZip(backupPath(), {{"data.json", kMinimal}, {"files/a.txt", "gizli"}}, QString("Dogru-Parola-1"));
    const auto passwordText = [&](std::optional<QString> password) -> QString {
        try {
            restore(backupPath(), std::move(password));
        } catch (const BackupPasswordException& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), e.message);
            return e.message;
        } catch (const std::exception& e) {
            return "başka hata: " + QString::fromUtf8(e.what());
        }
        return "geri yüklendi";
    };
    EXPECT_EQ(passwordText(std::nullopt), QString::fromUtf8("Bu yedek parolalı; yedek parolasını girin."));
    EXPECT_EQ(passwordText(QString()), QString::fromUtf8("Bu yedek parolalı; yedek parolasını girin."));
    EXPECT_EQ(passwordText(QString("Yanlis-Parola-2")),
              QString::fromUtf8("Yedek açılamadı: parola yanlış olabilir."));
    EXPECT_EQ(device(kDeviceBoxes), before);
    EXPECT_TRUE(leftovers().isEmpty());

    // A damaged file is no question of passwords.
    writeAll(backupPath(), "PK\x03\x04 bozuk");
    EXPECT_EQ(passwordText(std::nullopt), "başka hata: " + kDamaged);

    writeZip(backupPath(), {{"data.json", kMinimal}, {"files/a.txt", "gizli"}}, QString("Dogru-Parola-1"));
    EXPECT_EQ(restore(backupPath(), QString("Dogru-Parola-1")).fileCount, 1);
    EXPECT_EQ(readAll(QDir(attachmentsDir()).filePath("a.txt")), QByteArray("gizli"));
}

TEST_F(RestoreTest, TheSizeLimitsCountTheBytesThatReallyComeOut) {
    seedDevice(*this);
    const QString before = device(kDeviceBoxes);
    const qint64 limit = 26214400;
    const QString tooLarge = QString::fromUtf8("Yedekteki bir dosya 25 MB'tan büyük: files/buyuk.bin");

    zipWith(kMinimal, {{"files/buyuk.bin", QByteArray(limit + 1, '\0')}});
    EXPECT_EQ(refusal(backupPath()), tooLarge);
    EXPECT_EQ(device(kDeviceBoxes), before);

    // The same entry with a header that claims a thousand bytes.
    QByteArray bytes = readAll(backupPath());
    for (const CentralEntry& e : centralDirectory(bytes)) {
        if (e.name != "files/buyuk.bin") continue;
        ASSERT_EQ(u32(bytes, e.central + 24), quint32(limit + 1));
        put32(bytes, e.central + 24, 1000);
        put32(bytes, e.local + 22, 1000);
    }
    writeAll(backupPath(), bytes);
    EXPECT_EQ(refusal(backupPath()), tooLarge);
    EXPECT_EQ(device(kDeviceBoxes), before);

    // The total is counted the same way.
    setRestoreTotalLimitForTests(3 * 1073741824LL / 1024 / 1024);  // 3 KiB… in the GB text: 0
    zipWith(kMinimal, {{"files/a.bin", QByteArray(2000, 'a')}, {"files/b.bin", QByteArray(2000, 'b')}});
    EXPECT_EQ(refusal(backupPath()), QString::fromUtf8("Yedeğin açılmış boyutu 0 GB'ı aşıyor."));
    setRestoreTotalLimitForTests(0);
    EXPECT_EQ(device(kDeviceBoxes), before);
    EXPECT_TRUE(leftovers().isEmpty());

    zipWith(kMinimal, {{"files/buyuk.bin", QByteArray(limit, '\0')}});
    EXPECT_EQ(restore(backupPath()).fileCount, 1);
    EXPECT_EQ(QFileInfo(QDir(attachmentsDir()).filePath("buyuk.bin")).size(), limit);
}

TEST_F(RestoreTest, ABoxRefusingAWriteHalfwayPutsEverythingBack) {
    seedDevice(*this);
    BoxStore::box("be_staff").close();
    BoxOpenOptions refusing;
    refusing.readOnlyMessage = QString::fromUtf8("Disk dolu.");
    BoxStore::openBox("be_staff", refusing);
    const QString before = device(kDeviceBoxes);
    const QByteArray doc = "yeni belge";
    const QByteArray json =
        QString(R"({"formatVersion":2,"scope":"full",
        "menuNodes":[{"id":"m1","title":"Yedekteki"}],"contentItems":[{"id":"c1","menuNodeId":"m1"}],
        "codeLists":{"m1":["e","Başlık"]},
        "boxes":{"be_access":{"a1":false},"be_settings":{"tema":"açık"},"be_staff":{"s1":{"id":"s1"}}},
        "documentFiles":{"d1":{"name":"yeni.pdf","sha256":"%1"},"d2":{"name":"iki.pdf"}}})")
            .arg(QString::fromLatin1(QCryptographicHash::hash(doc, QCryptographicHash::Sha256).toHex()))
            .toUtf8();
    zipWith(json, {{"docdb/d1", doc}, {"docdb/d2", "ikinci"}, {"files/yeni/ek.pdf", "yeni ek"}});
    EXPECT_EQ(refusal(backupPath()),
              QString::fromUtf8("Geri yükleme tamamlanamadı; veriler eski haline döndürüldü: Disk dolu."));
    EXPECT_EQ(device(kDeviceBoxes), before);
    EXPECT_FALSE(DocumentStore::blobs().raw("d2").has_value());
    EXPECT_EQ(DocumentStore::bytes("d1").value_or(""), QByteArray("eski belge"));
    EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
    // The boxes are open again and take writes.
    BoxStore::box("be_access").put("a2", 1);
    EXPECT_EQ(BoxStore::box("be_access").length(), 2);
}

// The second reading of data.json finds another file than the first checked: what it wrote goes
// back, whether the difference shows in the middle of the file or only in its digest at the end.
TEST_F(RestoreTest, ADataJsonChangedBetweenTheTwoReadingsIsRolledBack) {
    seedDevice(*this);
    const QString before = device(kDeviceBoxes);
    const QByteArray checked =
        R"({"formatVersion":2,"scope":"full","menuNodes":[{"id":"m1"}],"contentItems":[],
        "boxes":{"be_access":{"a1":false},"be_settings":{"tema":"açık"},"be_staff":{"s1":{"id":"s1"}}}})";
    const struct {
        const char* label;
        QByteArray written;
        bool whole;  // the file itself, not its data.json
    } cases[] = {
        {"one value", QByteArray(checked).replace("false", "true "), false},
        {"a key too long", QByteArray(checked).replace("\"a1\"", "\"" + QByteArray(300, 'k') + "\""), false},
        {"no zip any more", "artık bir zip değil", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        zipWith(checked);
        ReplaceJournal::setStepHookForTests([&](const QString& step) {
            if (step != QLatin1String("gunluk")) return;
            if (c.whole)
                writeAll(backupPath(), c.written);
            else
                zipWith(c.written);
        });
        const QString text = refusal(backupPath());
        ReplaceJournal::setStepHookForTests({});
        EXPECT_EQ(text, QString::fromUtf8("Geri yükleme tamamlanamadı; veriler eski haline döndürüldü: Yedek "
                                          "dosyası geri yükleme sırasında değişti; geri yükleme yapılmadı."));
        EXPECT_EQ(device(kDeviceBoxes), before);
        EXPECT_TRUE(leftovers().isEmpty()) << leftovers().join(", ").toStdString();
    }
}

TEST_F(RestoreTest, AStandByBoxIsNeverWritten) {
    startWithAWrongBoxKey();
    ASSERT_TRUE(PersonalBoxes::isFailed("be_loans"));
    for (const char* name : {"menu_nodes", "content_items", "code_lists"}) BoxStore::openBox(name);
    const QStringList boxes{"menu_nodes", "be_settings", "be_loans"};
    const QString before = device(boxes);
    zipWith(
        R"({"menuNodes":[{"id":"m1"}],"boxes":{"be_settings":{"a":1},"be_loans":{"l2":2},"be_banks":{"b":1}}})");
    const QString text = refusal(backupPath());
    EXPECT_TRUE(text.startsWith(
        QString::fromUtf8("Bazı kişisel kutular bu açılışta açılamadı; geri yükleme yapılmadı: ")))
        << text.toStdString();
    EXPECT_TRUE(text.contains("be_loans"));
    EXPECT_EQ(device(boxes), before);
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(RestoreTest, ReadsBothVersionsOfWinZipAes) {
    open("be_settings");
    const QString password = "Parola-2026";
    writeZip(backupPath(), {{"data.json", kMinimal}, {"files/a.txt", "birinci ek"}}, password);
    QByteArray bytes = readAll(backupPath());
    ASSERT_GT(bytes.count(QByteArray("\x01\x99\x07\x00\x02\x00"
                                     "AE",
                                     8)),
              0);  // libzip writes AE-2

    // The same archive as AE-1: vendor version 1 and the CRC-32 of the plain bytes in both headers.
    const QMap<QString, QByteArray> plain{{"data.json", kMinimal}, {"files/a.txt", "birinci ek"}};
    bytes.replace(QByteArray("\x01\x99\x07\x00\x02\x00"
                             "AE",
                             8),
                  QByteArray("\x01\x99\x07\x00\x01\x00"
                             "AE",
                             8));
    for (const CentralEntry& e : centralDirectory(bytes)) {
        const QByteArray p = plain.value(e.name);
        const quint32 crc = static_cast<quint32>(
            crc32(0, reinterpret_cast<const Bytef*>(p.constData()), static_cast<uInt>(p.size())));
        put32(bytes, e.central + 16, crc);
        put32(bytes, e.local + 14, crc);
    }
    const QString ae1 = QDir(root.path()).filePath("ae1.zip");
    writeAll(ae1, bytes);
    EXPECT_EQ(restore(ae1, password).fileCount, 1);
    EXPECT_EQ(readAll(QDir(attachmentsDir()).filePath("a.txt")), QByteArray("birinci ek"));
    EXPECT_EQ(restore(backupPath(), password).menuCount, 1);
}

TEST_F(RestoreTest, PersonalBackupKeepsPublishedMenusAndLocksWhatItReplaced) {
    for (const char* name : {"be_saved_passwords", "be_patients"}) open(name);
    put("menu_nodes", "pub", QVariantMap{{"id", "pub"}, {"title", "Yayında"}});
    put("menu_nodes", "own", QVariantMap{{"id", "own"}, {"title", "Eski"}, {"isPublished", false}});
    put("content_items", "c0", QVariantMap{{"id", "c0"}, {"menuNodeId", "pub"}});
    VaultSession::open(QByteArray(32, 'k'));
    int patientLocks = 0;
    setPatientRecordsRestoreHook([&] { ++patientLocks; });
    putAttachment("eski.txt", "eski");

    zipWith(R"({"formatVersion":2,"scope":"personal",
        "menuNodes":[{"id":"pub","title":"Değişmiş","isPublished":false},{"id":"own","title":"Yeni","isPublished":false}],
        "contentItems":[{"id":"c1","menuNodeId":"pub"}],
        "boxes":{"be_saved_passwords":{"p":{"id":"p"}},"be_patients":{"h":{"id":"h"}},"not_a_box":{"x":1}}})");
    const BackupRestoreSummary s = restore(backupPath());
    EXPECT_EQ(s.scope, BackupScope::personal);
    EXPECT_EQ(s.menuCount, 2);
    EXPECT_EQ(s.keptPublishedMenuCount, 1);
    EXPECT_EQ(s.contentCount, 1);
    EXPECT_EQ(s.boxCount, 2);
    EXPECT_EQ(s.recordCount, 2);
    EXPECT_EQ(s.fileCount, 0);
    EXPECT_EQ(BoxStore::box("menu_nodes").get("pub").toMap().value("title"), "Yayında");
    EXPECT_EQ(BoxStore::box("menu_nodes").get("own").toMap().value("title"), "Yeni");
    EXPECT_EQ(BoxStore::box("content_items").length(), 2);  // a personal backup adds
    EXPECT_FALSE(VaultSession::isOpen());
    EXPECT_EQ(patientLocks, 2);                     // before the writes and after them
    EXPECT_TRUE(QDir(attachmentsDir()).isEmpty());  // exactly the backup's files: none
    EXPECT_TRUE(leftovers().isEmpty());
}

TEST_F(RestoreTest, ARestoreWaitsForARunningBackupOrRestore) {
    zipWith(kMinimal);
    bool restored = false;
    auto restoring = [&]() -> QCoro::Task<void> {
        co_await restoreFromBackupFile(backupPath(), std::nullopt);
        restored = true;
    };
    auto both = [&]() -> QCoro::Task<void> {
        std::optional<BackupJobTurn> running(co_await BackupJobTurn::take());
        auto pending = restoring();
        co_await QCoro::sleepFor(std::chrono::milliseconds(30));
        EXPECT_FALSE(restored);
        EXPECT_TRUE(leftovers().isEmpty());  // not even its work folder
        running.reset();
        co_await std::move(pending);
    };
    runTask(both());
    EXPECT_TRUE(restored);
    EXPECT_FALSE(BackupJobTurn::busy());
}

// --- Killed half-way ----------------------------------------------------------------------------

#ifdef Q_OS_UNIX
namespace {

void copyFolder(const QString& from, const QString& to) {
    QDir(to).removeRecursively();
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (path.endsWith(".lock")) continue;
        const QString target = to + path.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile::copy(path, target);
    }
}

}  // namespace

// A restore killed at any of its steps leaves, after the next start, the old data or the new data
// whole, and the start says which.
TEST_F(RestoreTest, ARestoreKilledAtAnyStepLeavesOldOrNewDataWholeAndSaysWhich) {
    seedDevice(*this);
    const QByteArray doc = "yeni belge";
    zipWith(QString(R"({"formatVersion":2,"scope":"full",
        "menuNodes":[{"id":"m1","title":"Yedekteki"}],"contentItems":[{"id":"c1","menuNodeId":"m1"}],
        "boxes":{"be_access":{"a1":false},"be_settings":{"tema":"açık"},"be_staff":{"s1":{"id":"s1"}}},
        "documentFiles":{"d1":{"name":"yeni.pdf","sha256":"%1"}}})")
                .arg(QString::fromLatin1(QCryptographicHash::hash(doc, QCryptographicHash::Sha256).toHex()))
                .toUtf8(),
            {{"docdb/d1", doc}, {"files/yeni/ek.pdf", "yeni ek"}});
    const QString snapshot = QDir(root.path()).filePath("onceki_hal");
    BoxStore::closeAll();
    copyFolder(documents, snapshot);

    // What the next start finds: every box and document, and every file but the box files.
    auto nextStart = [&] {
        BoxStore::closeAll();
        ReplaceJournal::recoverAtStart(documents);
        QStringList parts;
        for (const QString& name : kDeviceBoxes) parts << boxText(open(name).name());
        // Box files are compared by what they hold, the rest byte for byte.
        for (const QString& f : filesBelow(documents))
            if (!f.section(' ', 0, 0).endsWith(".murv")) parts << f;
        parts << QString::fromUtf8(DocumentStore::bytes("d1").value_or("yok"));
        return parts.join('\n');
    };
    auto backToSnapshot = [&] {
        BoxStore::closeAll();
        copyFolder(snapshot, documents);
        for (const QString& name : kDeviceBoxes) open(name);
    };

    backToSnapshot();
    const QString before = nextStart();
    backToSnapshot();
    restore(backupPath());
    // Restored attachments are the owner's alone.
    EXPECT_EQ(QFile::permissions(QDir(attachmentsDir()).filePath("yeni/ek.pdf")) &
                  (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
              QFile::Permissions());
    const QString after = nextStart();
    ASSERT_NE(before, after);
    ASSERT_TRUE(ReplaceJournal::takeStartNotices().isEmpty());

    struct Step {
        const char* name;
        bool forward;  // the new data stays
    };
    const Step steps[] = {{"gunluk", false},           {"menu", false},          {"icerik", false},
                          {"kutu be_settings", false}, {"kutu be_staff", false}, {"dosyalar", false},
                          {"yazildi", true},           {"temizlik", true}};
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        backToSnapshot();
        ASSERT_TRUE(testing::runKilledAtStep(step.name, [&] { restore(backupPath()); }));
        EXPECT_EQ(nextStart(), step.forward ? after : before);
        const QStringList notices = ReplaceJournal::takeStartNotices();
        ASSERT_EQ(notices.size(), 1);
        EXPECT_TRUE(notices.first().contains(step.forward ? "geri yüklenen veriler kullanılıyor"
                                                          : "geri yüklemeden önceki haline döndürüldü"))
            << notices.first().toStdString();
        // Said once.
        BoxStore::closeAll();
        ReplaceJournal::recoverAtStart(documents);
        EXPECT_TRUE(ReplaceJournal::takeStartNotices().isEmpty());
    }

    // Killed while the copies were made: nothing had changed and there is nothing to say.
    backToSnapshot();
    ASSERT_TRUE(testing::runKilledAtStep("kopyalar", [&] { restore(backupPath()); }));
    EXPECT_EQ(nextStart(), before);
    EXPECT_TRUE(ReplaceJournal::takeStartNotices().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(QDir(documents).filePath("davo_islem_geri_yukleme")));
}
#endif

}  // namespace
}  // namespace davo
