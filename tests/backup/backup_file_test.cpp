/*
 * Builds backups from boxes, documents and attachments prepared by the fixture, then opens the
 * resulting ZIP to check what went in and what stayed out. The tests cover the exact text of
 * data.json, the full and personal scopes, the password rule for sensitive records, and the
 * refusals. BackupReport is static state that a build fills in, so it is read right after the
 * build concerned. Refused builds are also checked for leftovers: no target file and no work
 * folder. The last test takes a finished file and copies it to several destinations.
 */
#include "backup/backup_file.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QJsonArray>
#include <QThread>

#include "backup/backup_json_writer.h"
#include "backup/backup_zip.h"
#include "core/net/pack_json.h"
#include "core/personal_boxes.h"
#include "core/secure_box_key_store.h"
#include "datapacks/pack_values.h"
#include "kb/content_store.h"
#include "support/backup_fixture.h"
#include "utils/platform/secure_storage.h"

namespace davo {
namespace {

using testing::BackupFixture;
using testing::runTask;

QStringList keysOf(const QJsonObject& o) {
    return o.keys();
}

// A null parent makes the node a root. Nodes count as published unless a test says otherwise.
QVariantMap menuNode(const QString& id, const QVariant& parent, const QVariant& published = true) {
    return {{"id", id}, {"parentId", parent}, {"isPublished", published}};
}
QVariantMap item(const QString& id, const QVariant& menu, const QString& fileId = {}) {
    QVariantMap m{{"id", id}, {"menuNodeId", menu}};
    // The key is left out altogether when there is no document, so the record looks like an item
    // that never had one.
    if (!fileId.isEmpty()) m.insert("fileId", fileId);
    return m;
}

struct BackupFileTest : BackupFixture {};

TEST_F(BackupFileTest, DataJsonIsLaidOutMemberByMemberAndKeepsNumberKinds) {
    put("menu_nodes", "m1", menuNode("m1", QVariant()));
    put("menu_nodes", "m2", menuNode("m2", "m1", false));
    put("code_lists", "m1", QStringList{"e1", "Birinci"});
    // Two boxes are opened but left empty. An open box still appears, as "be_staff":{} below, and
    // canned_replies has a member of its own outside "boxes".
    open("canned_replies");
    open("be_staff");
    DataBox& settings = open("be_settings");
    // The box key is a number, but JSON member names are text, so it comes out as "5".
    settings.put(5, true);
    settings.put("a", 7);
    // Must be written as 2.0, not 2; otherwise a reader would take it for an integer and the value
    // would change its type on restore.
    settings.put("b", 2.0);
    settings.put("c", 0.1);
    // Bytes become a list of unsigned numbers: 0xff is written as 255, not -1.
    settings.put("d", QByteArray("\x01\xff", 2));
    settings.put("e", QString::fromUtf8("Çay \"x\"\n"));
    // Stored in the order d2, d1, yet expected as d1, d2: the order in the backup is that of the
    // ids.
    putDocument("d2", "hi", "b.txt");
    putDocument("d1", "abc", "a.pdf");

    const QString zip = build();
    EXPECT_EQ(entryNames(zip), (QStringList{"data.json", "docdb/d1", "docdb/d2"}));
    const QByteArray text = entry(zip, "data.json").value();
    // Compares the raw text, not parsed JSON, because parsing would hide the member order, the
    // line breaks and the difference between 2 and 2.0.
    EXPECT_EQ(QString::fromUtf8(text), QString::fromUtf8(R"({
"formatVersion":2,
"scope":"full",
"exportedAt":"2026-03-10T09:00:00.000",
"appVersion":"1.51.0",
"menuNodes":[
{"id":"m1","isPublished":true,"parentId":null},
{"id":"m2","isPublished":false,"parentId":"m1"}],
"contentItems":[],
"codeLists":{
"m1":["e1","Birinci"]},
"feedbackItems":[],
"cannedReplies":{},
"boxes":{
"be_settings":{
"5":true,
"a":7,
"b":2.0,
"c":0.1,
"d":[1,255],
"e":"Çay \"x\"\n"},
"be_staff":{}},
"documentFiles":{
"d1":{"name":"a.pdf","size":3,"sha256":"ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
"d2":{"name":"b.txt","size":2,"sha256":"8f434346648f6b96df89dda901c5176b10a6d83961dd3c1ac88b59b2dc327aa4"}}
}
)"));
    EXPECT_EQ(entry(zip, "docdb/d1"), QByteArray("abc"));

    // A reader gets integers and doubles back as what they were.
    const std::optional<QVariant> parsed = parsePackJson(QString::fromUtf8(text));
    ASSERT_TRUE(parsed);
    const QVariant stored = jsonMember(jsonMember(*parsed, u"boxes"), u"be_settings");
    EXPECT_EQ(jsonMember(stored, u"a").typeId(), QMetaType::LongLong);
    EXPECT_EQ(jsonMember(stored, u"b").typeId(), QMetaType::Double);
    EXPECT_TRUE(leftoverWorkFolders().isEmpty());
}

// A menu counts as published content only if its whole chain up to a root is published. Here r1
// and c1 qualify and are left out. u2 is published itself but hangs below the unpublished u1, so
// it is the user's own and is carried, as are the orphan o1 and the cycle of x1 and x2. Items
// follow their menu, and documents follow the item that uses them.
TEST_F(BackupFileTest, PersonalScopeKeepsOnlyTheUnpublishedTreeAndTheUsersOwnDocuments) {
    put("menu_nodes", "r1", menuNode("r1", QVariant()));
    put("menu_nodes", "c1", menuNode("c1", "r1"));
    put("menu_nodes", "u1", menuNode("u1", "r1", false));
    put("menu_nodes", "u2", menuNode("u2", "u1"));
    put("menu_nodes", "o1", menuNode("o1", "gone"));  // parent missing
    put("menu_nodes", "x1", menuNode("x1", "x2"));    // a cycle never reaches the root
    put("menu_nodes", "x2", menuNode("x2", "x1"));
    put("menu_nodes", "n1", QVariantMap{{"parentId", "u1"}});  // no id: left out
    put("content_items", "i1", item("i1", "c1", "dpub"));
    put("content_items", "i2", item("i2", "u1", "down"));
    put("content_items", "i3", item("i3", "u2"));
    // An item without a menu belongs to no personal tree: it is missing from the personal backup
    // and appears only in the full one.
    put("content_items", "i4", item("i4", QVariant()));
    put("code_lists", "c1", QStringList{"e", "t"});
    open("feedback_items").put("f1", QVariantMap{{"id", "f1"}});
    open("canned_replies").put("r", "Teşekkürler");
    open("content_versions").put("v1", QVariantMap{{"id", "v1"}});
    open("user_activity").put("u", 1);
    putDocument("dpub", QByteArray(100, 'p'), "pub.pdf");
    putDocument("down", "own", "own.pdf");
    // No item refers to this document, so nothing marks it as published and it is carried.
    putDocument("dfree", "free", "free.pdf");

    const QString zip = build(std::nullopt, BackupScope::personal);
    const QJsonObject data = dataJson(zip);
    EXPECT_EQ(data.value("scope"), "personal");
    QStringList menus;
    for (const QJsonValue& v : data.value("menuNodes").toArray())
        menus << v.toObject().value("id").toString();
    EXPECT_EQ(menus, (QStringList{"o1", "u1", "u2", "x1", "x2"}));
    QStringList items;
    for (const QJsonValue& v : data.value("contentItems").toArray())
        items << v.toObject().value("id").toString();
    // i1 hangs on the published c1 and i4 on no menu. i3 is carried because its menu u2 lies below
    // u1.
    EXPECT_EQ(items, (QStringList{"i2", "i3"}));
    EXPECT_TRUE(data.value("codeLists").toObject().isEmpty());
    EXPECT_TRUE(data.value("feedbackItems").toArray().isEmpty());
    EXPECT_TRUE(data.value("cannedReplies").toObject().isEmpty());
    // content_versions is open too but is left out here; the full backup below carries it.
    EXPECT_EQ(keysOf(data.value("boxes").toObject()), (QStringList{"user_activity"}));
    EXPECT_EQ(entryNames(zip), (QStringList{"data.json", "docdb/dfree", "docdb/down"}));
    EXPECT_EQ(keysOf(data.value("documentFiles").toObject()), (QStringList{"dfree", "down"}));
    EXPECT_EQ(BackupReport::scope, BackupScope::personal);
    // Only dpub is left out: its item i1 sits in the published menu c1. The report counts the
    // document and its 100 bytes.
    EXPECT_EQ(BackupReport::skippedPublishedDocuments, 1);
    EXPECT_EQ(BackupReport::skippedPublishedBytes, 100);

    // The full scope carries everything but still never the published document, nor a record
    // without an id, which no restore could take back.
    const QJsonObject whole = dataJson(build());
    // Eight menu records were stored; n1 has no id, which leaves seven.
    EXPECT_EQ(whole.value("menuNodes").toArray().size(), 7);
    EXPECT_EQ(whole.value("contentItems").toArray().size(), 4);
    EXPECT_EQ(keysOf(whole.value("codeLists").toObject()), (QStringList{"c1"}));
    EXPECT_EQ(whole.value("feedbackItems").toArray().size(), 1);
    EXPECT_EQ(whole.value("cannedReplies").toObject().value("r"), "Teşekkürler");
    EXPECT_EQ(keysOf(whole.value("boxes").toObject()), (QStringList{"content_versions", "user_activity"}));
    EXPECT_EQ(keysOf(whole.value("documentFiles").toObject()), (QStringList{"dfree", "down"}));
}

TEST_F(BackupFileTest, TheDefaultScopeFollowsTheInstalledDataPack) {
    EXPECT_EQ(defaultBackupScope(), BackupScope::full);
    DataBox& meta = open("data_pack_meta");
    // Opening the box is not enough. Only an installed version in it switches the default to
    // personal.
    EXPECT_EQ(defaultBackupScope(), BackupScope::full);
    meta.put("installedVersion", "2026.03.01");
    EXPECT_EQ(defaultBackupScope(), BackupScope::personal);
}

TEST_F(BackupFileTest, AttachmentsGoUnderFilesWithSlashesAndEmptyFoldersAddNothing) {
    QDir().mkpath(attachmentsDir());
    // An attachments folder that exists but is empty must not produce a "files/" entry.
    EXPECT_EQ(entryNames(build()), QStringList{"data.json"});
    putAttachment("ekler/reçete ğüşİ.pdf", "r");
    putAttachment("a.png", "p");
    EXPECT_EQ(entryNames(build()),
              (QStringList{"data.json", "files/a.png", QString::fromUtf8("files/ekler/reçete ğüşİ.pdf")}));
}

TEST_F(BackupFileTest, SensitiveRecordsNeedAPasswordOthersDoNot) {
    open("be_settings").put("theme", "dark");
    open("be_access").put("drugs", true);
    // The staff box is open but empty. It is the records in a sensitive box that call for a
    // password, not the box itself, so the next build succeeds without one.
    DataBox& staff = open("be_staff");
    EXPECT_NO_THROW(build());

    staff.put("s1", QVariantMap{{"name", "Ayşe"}});
    try {
        build(QString(""));  // an empty password is none
        FAIL() << "built without a password";
    } catch (const BackupPasswordRequiredException& e) {
        EXPECT_TRUE(
            QString::fromUtf8(e.what()).startsWith("Kişisel kayıtlar (mali/personel/hasta/şifre kasası)"));
    }
    // The refusal must also clean up after itself, so no work folder stays behind.
    EXPECT_TRUE(leftoverWorkFolders().isEmpty());
    EXPECT_NO_THROW(build(QString("gizli")));
}

TEST_F(BackupFileTest, PlainTextVaultSecretsLeaveBothVaultBoxesOutWithAWarning) {
    // Not open: neither vault box nor a warning.
    build();
    EXPECT_TRUE(BackupReport::warnings.isEmpty());

    // The lock box holds nothing in plain text. It is still left out below, because the two vault
    // boxes go into a backup together or not at all.
    open("be_password_lock").put("hash", "x");
    DataBox& vault = open("be_saved_passwords");
    // The value lacks the "enc1:" prefix that marks an encrypted secret. One such record is enough
    // to keep the vault out, even of a backup with a password.
    vault.put("p1", QVariantMap{{"id", "p1"}, {"label", "Banka"}, {"value", "düz metin"}});
    const QJsonObject data = dataJson(build(QString("gizli")), QString("gizli"));
    EXPECT_FALSE(data.value("boxes").toObject().contains("be_saved_passwords"));
    EXPECT_FALSE(data.value("boxes").toObject().contains("be_password_lock"));
    EXPECT_EQ(BackupReport::warnings, QStringList{kVaultLeftOutWarning});

    // Overwrites the same record with an encrypted value, so no plain text is left and the vault
    // can be carried again.
    vault.put("p1", QVariantMap{{"id", "p1"}, {"label", "Banka"}, {"value", "enc1:AAAA"}});
    EXPECT_THROW(build(), BackupPasswordRequiredException);  // now carried, so protected
    const QJsonObject sealed = dataJson(build(QString("gizli")), QString("gizli"));
    EXPECT_TRUE(sealed.value("boxes").toObject().contains("be_saved_passwords"));
    EXPECT_TRUE(sealed.value("boxes").toObject().contains("be_password_lock"));
    // The warning of the earlier build must not linger in the report.
    EXPECT_TRUE(BackupReport::warnings.isEmpty());
}

TEST_F(BackupFileTest, ABuildThatFailsLaterStillOverwritesTheReport) {
    open("be_saved_passwords").put("p1", QVariantMap{{"id", "p1"}, {"value", "düz"}});
    putDocument("d1", "x", "x.pdf");
    put("content_items", "i1", item("i1", "m1", "d1"));
    put("menu_nodes", "m1", menuNode("m1", QVariant()));
    // This first build fills the report: one warning for the plain vault value, and one skipped
    // document because d1 belongs to the published menu m1.
    build(std::nullopt, BackupScope::personal);
    EXPECT_EQ(BackupReport::warnings.size(), 1);
    EXPECT_EQ(BackupReport::skippedPublishedDocuments, 1);

    BoxStore::box("be_saved_passwords").clear();
    // With m1 unpublished, d1 is no longer a published document, so the count of skipped ones must
    // fall from 1 to 0.
    put("menu_nodes", "m1", menuNode("m1", QVariant(), false));
    open("be_banks").put("b1", QVariantMap{{"name", "Banka"}});
    // The first build succeeded and left its file here. Without removing it, the check that the
    // refused build wrote nothing would find the old one.
    QFile::remove(target());
    // The bank record needs a password and none is given. The report below must already describe
    // this attempt, not the one before.
    EXPECT_THROW(build(std::nullopt, BackupScope::full), BackupPasswordRequiredException);
    EXPECT_TRUE(BackupReport::warnings.isEmpty());
    EXPECT_EQ(BackupReport::scope, BackupScope::full);
    EXPECT_EQ(BackupReport::skippedPublishedDocuments, 0);
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_TRUE(leftoverWorkFolders().isEmpty());
}

TEST_F(BackupFileTest, AValueWithoutAJsonFormFailsNamingItsBoxAndKey) {
    // A date-time has no JSON form. The build must stop instead of dropping the value or turning
    // it into text, which would come back as another type.
    open("be_settings").put("sonYedek", QDateTime(QDate(2026, 1, 1), QTime(0, 0)));
    try {
        build();
        FAIL() << "built a backup with a date-time value";
    } catch (const BackupJsonError& e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text.contains("\"be_settings\"") && text.contains("\"sonYedek\"")) << text.toStdString();
    }
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_TRUE(leftoverWorkFolders().isEmpty());
}

// The section is held for the whole build: the memory copies are back afterwards, also after a
// refusal.
TEST_F(BackupFileTest, RunsInsideTheFullBoxSectionOfReleasedStores) {
    put("menu_nodes", "m1", menuNode("m1", QVariant(), false));
    open("be_staff").put("s1", QVariantMap{{"name", "Ayşe"}});
    // Brings the content store into the state in which it serves from memory. The assertion after
    // it guards the test: without that state, the later checks would prove nothing.
    ContentStore::releaseAll();
    ASSERT_TRUE(ContentStore::servesFromMemory());
    EXPECT_THROW(build(), BackupPasswordRequiredException);
    EXPECT_TRUE(ContentStore::servesFromMemory());
    // The menu record must be found although the stores were released before, so the build has to
    // read the full box and not depend on what is held in memory.
    const QJsonObject data = dataJson(build(QString("p"), BackupScope::personal), QString("p"));
    EXPECT_EQ(data.value("menuNodes").toArray().size(), 1);
    EXPECT_TRUE(ContentStore::servesFromMemory());
}

struct ThresholdCase {
    int records;
    qint64 bytes;
    bool onWorker;
};

// Both limits are inclusive: 1000 records and 1048576 bytes still run on the calling thread, and
// one more of either moves the step to a worker. Each case keeps the other amount at zero, which
// shows that one limit alone is enough.
TEST_F(BackupFileTest, TheZipStepLeavesTheCallingThreadOnlyAboveItsLimits) {
    const ThresholdCase cases[] = {
        {1000, 0, false},
        {1001, 0, true},
        {0, 1048576, false},
        {0, 1048577, true},
    };
    DataBox& settings = open("be_settings");
    for (const ThresholdCase& c : cases) {
        // Records and attachments of the previous case are removed first, since they would add to
        // the amounts of this one.
        settings.clear();
        QList<std::pair<QVariant, QVariant>> records;
        for (int i = 0; i < c.records; ++i) records.append({i, i});
        settings.putAll(records);
        QDir(attachmentsDir()).removeRecursively();
        if (c.bytes > 0) putAttachment("big.bin", QByteArray(c.bytes, 'x'));
        // Starts out empty so that an observer that was never called can be told apart from one
        // called on the main thread.
        std::optional<bool> worker;
        setBackupZipObserverForTests(
            [&](QThread* t) { worker = t != QCoreApplication::instance()->thread(); });
        build();
        ASSERT_TRUE(worker) << c.records << " / " << c.bytes;
        EXPECT_EQ(*worker, c.onWorker) << c.records << " records, " << c.bytes << " bytes";
    }
}

TEST_F(BackupFileTest, APersonalBoxThatFailedToOpenRefusesBeforeAnythingIsWritten) {
    // Makes the personal boxes fail to open. The assertion that follows makes sure at least one
    // did, or the refusal would not be tested.
    startWithAWrongBoxKey();
    const int failed = PersonalBoxes::last().failed.size();
    ASSERT_GT(failed, 0);

    // A marker from an imagined earlier build. It must survive, which shows that this refusal
    // comes before the report is reset, unlike the refusal for a missing password.
    BackupReport::warnings = QStringList{"önceki"};
    try {
        build(QString("gizli"));
        FAIL() << "built over boxes standing by";
    } catch (const BackupLockedBoxException& e) {
        // The exception carries the list of failed boxes, and its message states their number.
        EXPECT_EQ(e.boxes, PersonalBoxes::last().failed);
        EXPECT_EQ(
            QString::fromUtf8(e.what()),
            QString("Kişisel veriler açılamadı (%1 kutu), bu yüzden yedek alınmadı: boş yedek sağlam "
                    "yedeklerinizin yerine geçerdi. Anahtar zincirine erişimi düzeltip yeniden deneyin.")
                .arg(failed));
    }
    EXPECT_EQ(BackupReport::warnings, QStringList{"önceki"});
    EXPECT_FALSE(QFile::exists(target()));
    EXPECT_TRUE(leftoverWorkFolders().isEmpty());
}

TEST_F(BackupFileTest, BuildBackupZipHandsBackTheBytesAndCleansUp) {
    open("be_settings").put("a", 1);
    // The result is the archive itself, not a path, so the temporary work must be gone by the time
    // the bytes are handed over.
    const QByteArray bytes = runTask(buildBackupZip(std::nullopt, BackupScope::full));
    EXPECT_TRUE(bytes.startsWith("PK\x03\x04"));
    EXPECT_TRUE(leftoverWorkFolders().isEmpty());
}

// Three destinations stand for the three outcomes: a missing folder, a success, and a write that
// fails. The missing one comes first and the failing one last, so the success in the middle shows
// that an earlier failure does not end the run.
TEST_F(BackupFileTest, DestinationsAreWrittenInOrderAndAMissingFolderStopsNothing) {
    QFile source(QDir(root.path()).filePath("kaynak.zip"));
    ASSERT_TRUE(source.open(QIODevice::WriteOnly));
    source.write("yedek");
    source.close();
    const QString good = QDir(root.path()).filePath("Yedekler");
    const QString blocked = QDir(root.path()).filePath("Dolu");
    QDir().mkpath(good);
    QDir().mkpath(QDir(blocked).filePath("davo_yedek.zip"));  // a folder where the file should go
    QFile old(QDir(good).filePath("davo_yedek.zip"));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // Longer than the new content "yedek", so a copy that wrote over the old file without
    // shortening it would leave a tail behind and be noticed.
    old.write("eski ve daha uzun");
    old.close();
    const QString missing = QDir(root.path()).filePath("USB");
    const QList<BackupDestination> destinations{
        {"1", "Flash", BackupDestinationKind::external, missing},
        {"2", "Bilgisayar", BackupDestinationKind::computer, good},
        {"3", "Dolu", BackupDestinationKind::computer, blocked},
    };

    // The results come back one per destination and in the same order, so a position in one list
    // fits the other.
    const QList<BackupWriteResult> results =
        writeBackupToDestinations(destinations, source.fileName(), "davo_yedek.zip");
    ASSERT_EQ(results.size(), 3);
    EXPECT_EQ(results[0].outcome, BackupWriteOutcome::missingFolder);
    EXPECT_EQ(results[0].message,
              QString("\"Flash\" klasörü bulunamadı (%1). Bağlı/açık mı ya da yolu değişmiş mi "
                      "kontrol edin; gerekirse konumun yolunu güncelleyin.")
                  .arg(missing));
    EXPECT_EQ(results[1].outcome, BackupWriteOutcome::success);
    EXPECT_FALSE(results[1].message);
    QFile copied(QDir(good).filePath("davo_yedek.zip"));
    ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
    EXPECT_EQ(copied.readAll(), QByteArray("yedek"));
    EXPECT_FALSE(QFile::exists(good + "\\davo_yedek.zip"));  // never beside the folder
    EXPECT_EQ(results[2].outcome, BackupWriteOutcome::error);
    EXPECT_TRUE(results[2].message->startsWith("\"Dolu\" konumuna yazılamadı: "))
        << results[2].message->toStdString();
    EXPECT_EQ(results[2].destination.id, "3");
    // Only the finished copy, readable by its owner alone; a failed one leaves nothing beside it.
    EXPECT_EQ(QDir(good).entryList(QDir::Files | QDir::Hidden), QStringList{"davo_yedek.zip"});
    // The mask limits the comparison to the permission bits that matter here; the result must be
    // read and write for the owner and nothing for others.
    EXPECT_EQ(copied.permissions() & testing::kPermissionBits,
              QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // The one entry is the blocking folder made above; a temporary file left by the failed write
    // would appear beside it.
    EXPECT_EQ(QDir(blocked).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{"davo_yedek.zip"});
}

}  // namespace
}  // namespace davo
