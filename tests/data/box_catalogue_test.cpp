/*
 * Follows the program's boxes through whole starts of the data layer: making the key, encrypting
 * and marking personal boxes, moving old settings and checking the schema version. Most tests call
 * AppDatabase::openBoxes(), read the report of PersonalBoxes::last(), and then close and open
 * everything again to see what survived. What carries over between starts is the documents folder
 * and the keychain held by the fixture, so a test changes one of these to stage a lost key or an
 * unreachable keychain.
 */
#include "data/box_catalogue.h"

#include <QDir>
#include <QFile>

#include "data/app_settings.h"
#include "murv/util/murv_error.h"
#include "temp_documents.h"
#include "utils/platform/secure_storage.h"

using namespace davo;

namespace {

struct BoxCatalogueTest : TempDocumentsTest {
    // Held by the fixture and shared with SecureStorage, so its entries outlast a restart and a
    // test can read, remove or put back the key directly.
    std::shared_ptr<MemorySecureStorage> keychain = std::make_shared<MemorySecureStorage>();

    // The keychain is installed before a test opens any box, because the first opening already
    // looks for the key there.
    void SetUp() override {
        TempDocumentsTest::SetUp();
        SecureStorage::setInstance(keychain);
        PersonalBoxes::resetForTests();
    }
    // The storage instance and the personal box state are reached through static calls, so both
    // are cleared here to keep one test's keychain and report from reaching the next.
    void TearDown() override {
        SecureStorage::setInstance(nullptr);
        PersonalBoxes::resetForTests();
        TempDocumentsTest::TearDown();
    }
    // One start of the program's data layer, as a fresh process would do it.
    void restart() {
        // Closing first makes the later reads come from newly opened boxes and not from the ones
        // the test wrote to. The keychain stays as the test left it.
        BoxStore::closeAll();
        AppDatabase::openBoxes();
    }
    QString file(const QString& name) const { return QDir(documents).filePath(name); }
    // The interim store keeps boxes in memory; tests about box files need the file engine.
    bool engineWritesFiles() const { return QFile::exists(file("menu_nodes.murv")); }
};

}  // namespace

TEST(BoxCatalogue, NamesAndCompactionRule) {
    EXPECT_EQ(personalBoxNames().size(), 39);
    EXPECT_EQ(encryptedBoxNames().size(), 45);
    EXPECT_FALSE(encryptedBoxNames().contains("be_settings"));
    EXPECT_EQ(encryptedBoxNames().first(), "be_access");
    // Skips the first 38 names and compares the seven that remain, 38 + 7 = 45, so a change in the
    // order or content of the tail shows up here.
    EXPECT_EQ(encryptedBoxNames().mid(38),
              (QStringList{"be_saved_passwords", "be_password_lock", "be_patients", "be_patient_visits",
                           "be_patient_lock", "app_users", "davo_central"}));

    struct Case {
        int entries, deleted;
        bool want;
    };
    // The cases fit a rule with two bounds, more than 50 deleted and more than a tenth of the
    // entries. 101 of 1000 passes and 100 of 1000 is exactly a tenth. 50 of 100 is half the box
    // but not above 50. A box without entries is not compacted, even with 51 deleted.
    for (const Case& c : {Case{1000, 101, true}, Case{1000, 100, false}, Case{100, 50, false},
                          Case{0, 51, false}, Case{400, 51, true}, Case{600, 60, false}}) {
        EXPECT_EQ(shouldCompactBox(c.entries, c.deleted), c.want) << c.entries << "/" << c.deleted;
    }
}

TEST_F(BoxCatalogueTest, FirstStartMakesKeyEncryptsAndMarksEveryPersonalBox) {
    AppDatabase::openBoxes();
    const auto& report = PersonalBoxes::last();
    EXPECT_EQ(report.encrypted, encryptedBoxNames());
    // On a first start there are no plain boxes with records to carry over, so encrypting
    // everything counts as no migration.
    EXPECT_TRUE(report.migrated.isEmpty());
    EXPECT_TRUE(report.allEncrypted());
    EXPECT_FALSE(report.error.has_value());

    const QString stored = keychain->entries.value("davo_personal_box_key_v1");
    // A key of 32 bytes becomes 44 characters in base64: 11 groups of 4, the last one padded.
    EXPECT_EQ(stored.size(), 44);
    EXPECT_EQ(QByteArray::fromBase64(stored.toLatin1()).size(), 32);

    auto& meta = BoxStore::box("be_secure_meta");
    for (const QString& name : encryptedBoxNames()) {
        // The mark in be_secure_meta records that a box is encrypted. Later starts depend on it: a
        // marked box whose key is missing is not opened plain or given a new key.
        EXPECT_EQ(meta.get(name).toString(), "enc") << name.toStdString();
        EXPECT_TRUE(BoxStore::isBoxOpen(name));
    }
    for (const char* name :
         {"menu_nodes", "content_items", "feedback_items", "canned_replies", "be_auto_backup_settings",
          "be_settings", "data_pack_meta", "code_lists", "user_activity", "usage_stats", "net_log",
          "content_versions", "tasarim_notlari", "app_schema"})
        EXPECT_TRUE(BoxStore::isBoxOpen(name)) << name;

    auto& schema = BoxStore::box("app_schema");
    EXPECT_EQ(schema.get("version").toInt(), 1);
    EXPECT_EQ(schema.get("lastAppVersion").toString(), "1.51.0");
    EXPECT_TRUE(encryptionStatus(report).locked);
}

TEST_F(BoxCatalogueTest, SecondStartReadsTheSameDataWithTheSameKey) {
    AppDatabase::openBoxes();
    // Kept to show that the second start reuses the stored key; a new one could not open what the
    // first start wrote.
    const QString key = keychain->entries.value("davo_personal_box_key_v1");
    BoxStore::box("be_expenses").put("e1", QVariantMap{{"amount", 12.5}, {"note", "Kira"}});
    BoxStore::box("menu_nodes").put("n1", QVariantMap{{"title", "SGK"}});
    restart();
    EXPECT_EQ(keychain->entries.value("davo_personal_box_key_v1"), key);
    EXPECT_EQ(PersonalBoxes::last().encrypted.size(), 45);
    EXPECT_EQ(BoxStore::box("be_expenses").get("e1").toMap().value("note").toString(), "Kira");
    EXPECT_EQ(BoxStore::box("menu_nodes").get("n1").toMap().value("title").toString(), "SGK");
}

TEST_F(BoxCatalogueTest, UnreachableKeychainOnFirstStartOpensPlainAndEncryptsNextTime) {
    // Replaces the fixture's keychain with one that fails, before the first start, so no box
    // carries an encryption mark yet. That is why the boxes open plain here and are not reported
    // as failed.
    SecureStorage::setInstance(std::make_shared<FailingSecureStorage>());
    AppDatabase::openBoxes();
    const auto& report = PersonalBoxes::last();
    EXPECT_EQ(report.plain, encryptedBoxNames());
    EXPECT_TRUE(report.failed.isEmpty());
    ASSERT_TRUE(report.error.has_value());
    EXPECT_TRUE(report.error->startsWith("Anahtar deposuna erişilemedi: ")) << report.error->toStdString();
    EXPECT_EQ(encryptionStatus(report).text,
              "Anahtar zincirine erişilemedi; kişisel veriler bu açılışta şifresiz. Sonraki açılışta yeniden "
              "denenecek.");
    // Written while the box is plain, so the next start has a record to carry into the encrypted
    // box.
    BoxStore::box("be_loans").put("l1", QVariantMap{{"bank", "Ziraat"}});

    // The working keychain has to be back before the restart, since the start is when the key is
    // made and the boxes are encrypted.
    SecureStorage::setInstance(keychain);
    restart();
    EXPECT_EQ(PersonalBoxes::last().encrypted.size(), 45);
    EXPECT_TRUE(PersonalBoxes::last().allEncrypted());
    EXPECT_EQ(BoxStore::box("be_loans").get("l1").toMap().value("bank").toString(), "Ziraat");
    if (engineWritesFiles()) {
        // All 45 boxes were plain, but be_loans was the one given a record, and it alone is listed
        // as migrated. Its copy from before the migration is gone once that has succeeded.
        EXPECT_EQ(PersonalBoxes::last().migrated, QStringList{"be_loans"});
        EXPECT_FALSE(QFile::exists(file("be_loans.murv.premigrate")));
    }
}

TEST_F(BoxCatalogueTest, LostKeyGivesStandByBoxesThatRefuseWritesAndKeepsTheData) {
    AppDatabase::openBoxes();
    BoxStore::box("be_staff").put("s1", QVariantMap{{"name", "Ayşe"}});
    // Takes the key out of the keychain but keeps it in the test, so the same key can be put back
    // at the end.
    const QString key = keychain->entries.take("davo_personal_box_key_v1");
    const qint64 sizeBefore = QFileInfo(file("be_staff.murv")).size();

    restart();
    const auto& report = PersonalBoxes::last();
    // The boxes were marked as encrypted by the first start, so a missing key now makes them fail,
    // where an unmarked box would have opened plain.
    EXPECT_EQ(report.failed, encryptedBoxNames());
    EXPECT_EQ(report.error, "Şifreleme anahtarı bulunamadı.");
    EXPECT_FALSE(keychain->entries.contains("davo_personal_box_key_v1"));  // no new key for marked boxes
    EXPECT_TRUE(PersonalBoxes::isFailed("be_staff"));
    EXPECT_FALSE(PersonalBoxes::accountStoreNeedsRestore());  // no key: the accounts are not to blame
    EXPECT_EQ(encryptionStatus(report).text,
              "Şifreli kişisel veriler açılamadı (45 kutu): anahtar bulunamadı. Verileriniz silinmedi; bu "
              "oturumda boş görünür. Anahtar zincirine erişimi kontrol edin.");

    auto& standBy = BoxStore::box("be_staff");
    // The stand-by box goes by the real box's name but is empty and lies in another folder, so
    // reading it shows nothing and the real file stays out of reach.
    EXPECT_TRUE(standBy.isEmpty());
    EXPECT_TRUE(QFileInfo(standBy.path()).path().contains("davo_locked_"));
    try {
        standBy.put("s2", QVariantMap{{"name", "Mehmet"}});
        // Reached when the write is accepted, and fails the test then; the refusal has to come as
        // a ReadOnlyBoxError with the stand-by text.
        FAIL() << "a stand-by box took a write";
    } catch (const ReadOnlyBoxError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), PersonalBoxes::kStandByRefusal);
    }
    EXPECT_TRUE(standBy.isEmpty());
    // The encrypted file has the same size as before the start without a key, so neither that
    // start nor the refused write added to it.
    EXPECT_EQ(QFileInfo(file("be_staff.murv")).size(), sizeBefore);

    // With the original key back, the next start opens the real boxes again and the record written
    // at the beginning is readable.
    keychain->entries.insert("davo_personal_box_key_v1", key);
    restart();
    EXPECT_TRUE(PersonalBoxes::last().allEncrypted());
    EXPECT_EQ(BoxStore::box("be_staff").get("s1").toMap().value("name").toString(), "Ayşe");
}

TEST_F(BoxCatalogueTest, SchemaOfANewerProgramIsLeftAlone) {
    // Opened and filled before the data layer starts, so the start finds version 2 already there,
    // above the 1 that this program writes. Both values must come through unchanged.
    auto& schema = BoxStore::openBox("app_schema");
    schema.put("version", 2);
    schema.put("lastAppVersion", "9.0.0");
    AppDatabase::openBoxes();
    EXPECT_EQ(schema.get("version").toInt(), 2);
    EXPECT_EQ(schema.get("lastAppVersion").toString(), "9.0.0");

    schema.put("version", "1");  // not an integer: read as 0 and rewritten
    // Run directly, as the boxes are already open. The text "1" does not count as version 1, so
    // the version is stored again as an integer and the program version is renewed with it.
    SchemaMigrations::run();
    EXPECT_EQ(schema.get("version"), QVariant(1));
    EXPECT_EQ(schema.get("lastAppVersion").toString(), "1.51.0");
}

TEST_F(BoxCatalogueTest, OlderSettingsGroupsMoveOutOfTheSettingsBox) {
    auto& settings = BoxStore::openBox("be_settings");
    settings.put("net_worth_snapshots", QVariantList{QVariantMap{{"total", 1000}}});
    settings.put("app_text_scale", 1.2);
    // Closed so that the start opens the box itself. The reference is not used after this; the
    // checks fetch the box by name.
    settings.close();
    AppDatabase::openBoxes();
    // The group is moved, not copied: it leaves be_settings and appears in be_net_worth under the
    // same key, while app_text_scale, which belongs to no moved group, stays.
    EXPECT_FALSE(BoxStore::box("be_settings").containsKey("net_worth_snapshots"));
    EXPECT_EQ(BoxStore::box("be_net_worth").get("net_worth_snapshots").toList().size(), 1);
    EXPECT_TRUE(BoxStore::box("be_settings").containsKey("app_text_scale"));
}

TEST_F(BoxCatalogueTest, MenuBoxIsTheInstalledViewWhileThereIsOne) {
    // Before the start there is no menu box to return: menu() throws, while mainBoxPath() answers
    // with an empty optional.
    EXPECT_THROW(MainBoxes::menu(), murv::MurvError);
    EXPECT_FALSE(AppDatabase::mainBoxPath().has_value());
    AppDatabase::openBoxes();
    // Addresses are compared, so menu() must return the very box that the store holds and not
    // another with equal content.
    EXPECT_EQ(&MainBoxes::menu(), &BoxStore::box("menu_nodes"));
    EXPECT_EQ(AppDatabase::mainBoxPath(), QDir(documents).filePath("menu_nodes.murv"));
    auto& other = BoxStore::openBox("menu_view_stand_in");
    MainBoxes::setMenuView(&other);
    EXPECT_EQ(&MainBoxes::menu(), &other);
    MainBoxes::setMenuView(nullptr);
    EXPECT_EQ(&MainBoxes::menu(), &BoxStore::box("menu_nodes"));
}
