/*
 * Runs the program's start on a temporary documents folder with a keychain in memory, and checks
 * which boxes end up encrypted, plain or failed. What happens to a personal box depends on the
 * key, its marker in be_secure_meta, the state of its file and a .premigrate copy beside it. Most
 * tests bring the files into one such state, close the boxes, start again and compare the report
 * in PersonalBoxes::last() with contents and file bytes. Keychain, folder and report belong to the
 * process, so the fixture resets them around each test.
 */
#include "core/box_catalogue.h"

#include <QDir>
#include <QFile>

#include "accounts/user_repository.h"
#include "app/app_database.h"
#include "core/app_settings.h"
#include "core/box_file_probe.h"
#include "core/encryption_status.h"
#include "core/personal_boxes.h"
#include "core/schema_migrations.h"
#include "core/secure_box_key_store.h"
#include "murv/util/murv_error.h"
#include "support/temp_documents.h"
#include "utils/platform/secure_storage.h"

using namespace davo;

namespace {

struct BoxCatalogueTest : TempDocumentsTest {
    // Held here as well as in SecureStorage, so a test can put a failing store in its place and
    // later bring this one back with its entries.
    std::shared_ptr<MemorySecureStorage> keychain = std::make_shared<MemorySecureStorage>();

    void SetUp() override {
        TempDocumentsTest::SetUp();
        // The start takes its key from here, so the keychain must be in place before boxes are
        // opened.
        SecureStorage::setInstance(keychain);
        PersonalBoxes::resetForTests();
    }
    void TearDown() override {
        SecureStorage::setInstance(nullptr);
        PersonalBoxes::resetForTests();
        TempDocumentsTest::TearDown();
    }
    // A new, empty documents folder and keychain for one case of a table.
    void freshDocuments(const QTemporaryDir& caseRoot) {
        // The folder is redirected before documents() is asked, and the store is then pointed at
        // the result. The fixture's member is changed too, because the tests build file paths from
        // it. Boxes of the case before must be closed by now.
        AppFolders::redirect(caseRoot.path());
        documents = AppFolders::documents();
        BoxStore::init(documents);
        PersonalBoxes::resetForTests();
        keychain->entries.clear();
    }
    void useKey(const QByteArray& key) {
        // The keychain holds text, so the raw key is kept in base64 under the name the key store
        // reads.
        keychain->entries.insert(SecureBoxKeyStore::kEntryName, key.toBase64());
    }
    // A box as an older version left it: written plain, without a marker.
    static void writeBox(const QString& name, const QVariantMap& entries, const QByteArray& key = {}) {
        // Without a key the box is written plain. With one it is encrypted but still unmarked, as
        // a move that was cut short would leave it. Closing it makes the next start read the file
        // with options of its own.
        BoxOpenOptions options;
        options.encryptionKey = key;
        auto& box = BoxStore::openBox(name, options);
        for (auto it = entries.begin(); it != entries.end(); ++it) box.put(it.key(), it.value());
        box.close();
    }
    // The box must already be open. Keys become text, so the result can be compared directly with
    // a map such as kLoans.
    static QVariantMap contentsOf(const QString& name) {
        QVariantMap out;
        auto& box = BoxStore::box(name);
        for (const QVariant& k : box.keys()) out.insert(k.toString(), box.get(k));
        return out;
    }
};

// Text, a fraction, a list, a boolean and Turkish letters are nested here, so a comparison after a
// move also shows that the kinds of values survive.
const QVariantMap kLoans{
    {"l1", QVariantMap{{"bank", "Ziraat"}, {"amount", 250000.5}, {"months", QVariantList{1, 2, 3}}}},
    {"l2", QVariantMap{{"bank", "Halkbank"}, {"note", "İş yeri kredisi"}, {"closed", false}}},
};

}  // namespace

// The areas hand in their boxes from their registrations (the test's main runs them); together
// they give the 39 boxes of this version in name order (a later register adds its own), and the
// boxes whose backup needs a password.
TEST(BoxCatalogue, AreasHandInTheWholeList) {
    const QStringList personal{"be_access",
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
                               "be_vehicles"};
    // The filter keeps the catalogue's own order, so this comparison fails for a missing box and
    // for a misplaced one, but not for an additional one.
    QStringList mine;
    for (const QString& name : personalBoxNames())
        if (personal.contains(name)) mine << name;
    EXPECT_EQ(mine, personal);
    QStringList sorted = personalBoxNames();
    sorted.sort();
    EXPECT_EQ(personalBoxNames(), sorted);
    const QStringList sealed{"be_appointments",  "be_attachments",         "be_banks",
                             "be_birthdays",     "be_credit_cards",        "be_doctor_appointments",
                             "be_expenses",      "be_financial_documents", "be_insurance_records",
                             "be_investments",   "be_lease_contracts",     "be_leave_records",
                             "be_loans",         "be_net_worth",           "be_official_documents",
                             "be_pharmacy_data", "be_retirement",          "be_sgk_invoices",
                             "be_sgk_medula",    "be_sgk_payments",        "be_special_days",
                             "be_staff",         "be_suppliers",           "be_vehicles"};
    // Both directions count: a box in the sealed list must ask for a password, and one outside it
    // must not.
    for (const QString& name : personal)
        EXPECT_EQ(RecordBoxes::needingBackupPassword().contains(name), sealed.contains(name))
            << name.toStdString();

    // Handing a box in again changes nothing.
    const QStringList before = personalBoxNames();
    RecordBoxes::add(QStringLiteral("be_expiry"), RecordBoxes::Backup::open);
    EXPECT_EQ(personalBoxNames(), before);
}

TEST(BoxCatalogue, NamesAndCompactionRule) {
    // The encrypted boxes: the personal ones but the settings, then the vault, the patients, the
    // accounts and the central services.
    const qsizetype n = personalBoxNames().size();
    // The settings box drops out and seven others join: n - 1 + 7 = n + 6.
    EXPECT_EQ(encryptedBoxNames().size(), n + 6);
    EXPECT_FALSE(encryptedBoxNames().contains("be_settings"));
    EXPECT_EQ(encryptedBoxNames().first(), "be_access");
    // The first n - 1 names are the personal ones, so this slice holds exactly the seven that
    // follow them.
    EXPECT_EQ(encryptedBoxNames().mid(n - 1),
              (QStringList{"be_saved_passwords", "be_password_lock", "be_patients", "be_patient_visits",
                           "be_patient_lock", "app_users", "davo_central"}));

    struct Case {
        int entries, deleted;
        bool want;
    };
    // 100 deleted of 1000 is exactly a tenth and not enough, while 101 is. 50 of 100 is a large
    // share but too few in number; 51 of 400 meets both conditions. A box without entries is left
    // as it is.
    for (const Case& c : {Case{1000, 101, true}, Case{1000, 100, false}, Case{100, 50, false},
                          Case{0, 51, false}, Case{400, 51, true}, Case{600, 60, false}}) {
        EXPECT_EQ(shouldCompactBox(c.entries, c.deleted), c.want) << c.entries << "/" << c.deleted;
    }
}

TEST_F(BoxCatalogueTest, FirstStartMakesKeyEncryptsAndMarksEveryPersonalBox) {
    AppDatabase::openBoxes();
    const auto& report = PersonalBoxes::last();
    // The lists in the report are in the order of encryptedBoxNames(), so they can be compared
    // whole.
    EXPECT_EQ(report.encrypted, encryptedBoxNames());
    EXPECT_TRUE(report.migrated.isEmpty());
    EXPECT_TRUE(report.allEncrypted());
    EXPECT_FALSE(report.error.has_value());

    const QString stored = keychain->entries.value("davo_personal_box_key_v1");
    // 32 bytes fill eleven base64 groups of four characters, the last one padded, which makes 44.
    EXPECT_EQ(stored.size(), 44);
    EXPECT_EQ(QByteArray::fromBase64(stored.toLatin1()).size(), 32);

    // The marker tells a later start that a box is already encrypted. Such a box is then refused
    // when its key is missing, instead of being opened plain.
    auto& meta = BoxStore::box("be_secure_meta");
    for (const QString& name : encryptedBoxNames()) {
        EXPECT_EQ(meta.get(name).toString(), "enc") << name.toStdString();
        EXPECT_TRUE(BoxStore::isBoxOpen(name));
    }
    // These are opened by the same call but are not in the encrypted list. be_settings is among
    // them although it is a personal box.
    for (const char* name :
         {"menu_nodes", "content_items", "feedback_items", "canned_replies", "be_auto_backup_settings",
          "be_settings", "data_pack_meta", "code_lists", "user_activity", "usage_stats", "net_log",
          "content_versions", "tasarim_notlari", "app_schema"})
        EXPECT_TRUE(BoxStore::isBoxOpen(name)) << name;

    auto& schema = BoxStore::box("app_schema");
    // The schema version and the program version are fixed here and in the test with a newer
    // schema, so raising either means changing both tests.
    EXPECT_EQ(schema.get("version").toInt(), 1);
    EXPECT_EQ(schema.get("lastAppVersion").toString(), "1.51.0");
    EXPECT_TRUE(encryptionStatus(report).locked);
}

TEST_F(BoxCatalogueTest, SecondStartReadsTheSameDataWithTheSameKey) {
    AppDatabase::openBoxes();
    const QString key = keychain->entries.value("davo_personal_box_key_v1");
    BoxStore::box("be_expenses").put("e1", QVariantMap{{"amount", 12.5}, {"note", "Kira"}});
    BoxStore::box("menu_nodes").put("n1", QVariantMap{{"title", "SGK"}});
    restart();
    // The same entry shows that the second start read the key and did not make a new one, which
    // could not open the files already written.
    EXPECT_EQ(keychain->entries.value("davo_personal_box_key_v1"), key);
    EXPECT_EQ(PersonalBoxes::last().encrypted, encryptedBoxNames());
    EXPECT_EQ(BoxStore::box("be_expenses").get("e1").toMap().value("note").toString(), "Kira");
    EXPECT_EQ(BoxStore::box("menu_nodes").get("n1").toMap().value("title").toString(), "SGK");
}

TEST_F(BoxCatalogueTest, UnreachableKeychainOnFirstStartOpensPlainAndEncryptsNextTime) {
    SecureStorage::setInstance(std::make_shared<FailingSecureStorage>());
    AppDatabase::openBoxes();
    const auto& report = PersonalBoxes::last();
    // No box is marked yet, so there is no encrypted data that a plain opening could miss. With
    // markers the same lack of a key makes the boxes fail, as the next test shows.
    EXPECT_EQ(report.plain, encryptedBoxNames());
    EXPECT_TRUE(report.failed.isEmpty());
    ASSERT_TRUE(report.error.has_value());
    EXPECT_TRUE(report.error->startsWith("Anahtar deposuna erişilemedi: ")) << report.error->toStdString();
    EXPECT_EQ(encryptionStatus(report).text,
              "Anahtar zincirine erişilemedi; kişisel veriler bu açılışta şifresiz. Sonraki açılışta yeniden "
              "denenecek.");
    // The one encrypted-list box that gets an entry in this plain session, and so the one the next
    // start reports as moved. The empty boxes become encrypted without being listed.
    BoxStore::box("be_loans").put("l1", QVariantMap{{"bank", "Ziraat"}});

    SecureStorage::setInstance(keychain);
    restart();
    EXPECT_EQ(PersonalBoxes::last().encrypted, encryptedBoxNames());
    EXPECT_TRUE(PersonalBoxes::last().allEncrypted());
    EXPECT_EQ(BoxStore::box("be_loans").get("l1").toMap().value("bank").toString(), "Ziraat");
    EXPECT_EQ(PersonalBoxes::last().migrated, QStringList{"be_loans"});
    // The copy made for the move must be gone once the move is complete.
    EXPECT_FALSE(QFile::exists(file("be_loans.murv.premigrate")));
}

TEST_F(BoxCatalogueTest, LostKeyGivesStandByBoxesThatRefuseWritesAndKeepsTheData) {
    AppDatabase::openBoxes();
    BoxStore::box("be_staff").put("s1", QVariantMap{{"name", "Ayşe"}});
    // take() removes the key from the keychain but keeps it here, so the end of the test can bring
    // it back.
    const QString key = keychain->entries.take("davo_personal_box_key_v1");
    const qint64 sizeBefore = QFileInfo(file("be_staff.murv")).size();

    restart();
    const auto& report = PersonalBoxes::last();
    // The keychain answers but has no entry, and every box carries its marker, so all of them fail
    // and none is opened plain.
    EXPECT_EQ(report.failed, encryptedBoxNames());
    EXPECT_EQ(report.error, "Şifreleme anahtarı bulunamadı.");
    EXPECT_FALSE(keychain->entries.contains("davo_personal_box_key_v1"));  // no new key for marked boxes
    EXPECT_TRUE(PersonalBoxes::isFailed("be_staff"));
    EXPECT_FALSE(PersonalBoxes::accountStoreNeedsRestore());  // no key: the accounts are not to blame
    EXPECT_FALSE(UserRepository::setupTampered());
    EXPECT_FALSE(UserRepository::needsFirstRunSetup());
    EXPECT_EQ(encryptionStatus(report).text,
              QStringLiteral("Şifreli kişisel veriler açılamadı (%1 kutu): anahtar bulunamadı. Verileriniz "
                             "silinmedi; bu oturumda boş görünür. Anahtar zincirine erişimi kontrol edin.")
                  .arg(encryptedBoxNames().size()));

    // The stand-by box goes by the usual name, but its file lies in another folder. Code that
    // reads the box finds it empty, and the real file is not touched.
    auto& standBy = BoxStore::box("be_staff");
    EXPECT_TRUE(standBy.isEmpty());
    EXPECT_TRUE(QFileInfo(standBy.path()).path().contains("davo_locked_"));
    // Caught by hand because the message is compared too, not just the type of the exception.
    try {
        standBy.put("s2", QVariantMap{{"name", "Mehmet"}});
        FAIL() << "a stand-by box took a write";
    } catch (const ReadOnlyBoxError& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), PersonalBoxes::kStandByRefusal);
    }
    EXPECT_TRUE(standBy.isEmpty());
    // The refused write must not have reached the real file either.
    EXPECT_EQ(QFileInfo(file("be_staff.murv")).size(), sizeBefore);

    keychain->entries.insert("davo_personal_box_key_v1", key);
    // With the key back, the next start opens the original files, which shows that the session
    // without it changed nothing that matters.
    restart();
    EXPECT_TRUE(PersonalBoxes::last().allEncrypted());
    EXPECT_EQ(BoxStore::box("be_staff").get("s1").toMap().value("name").toString(), "Ayşe");
}

TEST_F(BoxCatalogueTest, SchemaOfANewerProgramIsLeftAlone) {
    // Opened before the start and still used after it, so the start has to work with the box that
    // is already open.
    auto& schema = BoxStore::openBox("app_schema");
    schema.put("version", 2);
    schema.put("lastAppVersion", "9.0.0");
    AppDatabase::openBoxes();
    // Version 2 is above the program's 1, so neither entry is rewritten.
    EXPECT_EQ(schema.get("version").toInt(), 2);
    EXPECT_EQ(schema.get("lastAppVersion").toString(), "9.0.0");

    schema.put("version", "1");  // not an integer: read as 0 and rewritten
    // The boxes are open by now, so the migration step can be run by itself.
    SchemaMigrations::run();
    EXPECT_EQ(schema.get("version"), QVariant(1));
    EXPECT_EQ(schema.get("lastAppVersion").toString(), "1.51.0");
}

TEST_F(BoxCatalogueTest, OlderSettingsGroupsMoveOutOfTheSettingsBox) {
    auto& settings = BoxStore::openBox("be_settings");
    // A group that belongs in be_net_worth, next to a true setting that has to stay where it is.
    settings.put("net_worth_snapshots", QVariantList{QVariantMap{{"total", 1000}}});
    settings.put("app_text_scale", 1.2);
    // Closed so that the start reads both entries from the file.
    settings.close();
    AppDatabase::openBoxes();
    EXPECT_FALSE(BoxStore::box("be_settings").containsKey("net_worth_snapshots"));
    EXPECT_EQ(BoxStore::box("be_net_worth").get("net_worth_snapshots").toList().size(), 1);
    EXPECT_TRUE(BoxStore::box("be_settings").containsKey("app_text_scale"));
}

TEST_F(BoxCatalogueTest, MenuBoxIsTheInstalledViewWhileThereIsOne) {
    // Before a start there is no menu box: asking for it throws, while asking for its path gives
    // an empty optional.
    EXPECT_THROW(MainBoxes::menu(), murv::MurvError);
    EXPECT_FALSE(AppDatabase::mainBoxPath().has_value());
    AppDatabase::openBoxes();
    EXPECT_EQ(&MainBoxes::menu(), &BoxStore::box("menu_nodes"));
    EXPECT_EQ(AppDatabase::mainBoxPath(), QDir(documents).filePath("menu_nodes.murv"));
    auto& other = BoxStore::openBox("menu_view_stand_in");
    // Addresses are compared, so menu() has to return this very box and not one with equal
    // contents.
    MainBoxes::setMenuView(&other);
    EXPECT_EQ(&MainBoxes::menu(), &other);
    // Removing the view brings back menu_nodes. If it stayed, later tests would get a box from
    // this test's folder.
    MainBoxes::setMenuView(nullptr);
    EXPECT_EQ(&MainBoxes::menu(), &BoxStore::box("menu_nodes"));
}

TEST_F(BoxCatalogueTest, EveryBoxOfTheCatalogueGetsItsFileAndLock) {
    AppDatabase::openBoxes();
    QStringList names = encryptedBoxNames();
    names << "menu_nodes"
          << "content_items"
          << "feedback_items"
          << "canned_replies"
          << "be_auto_backup_settings"
          << "be_secure_meta"
          << "be_settings"
          << "data_pack_meta"
          << "code_lists"
          << "user_activity"
          << "usage_stats"
          << "net_log"
          << "content_versions"
          << "tasarim_notlari"
          << "app_schema";
    // Nothing has been written to most of these boxes, so opening alone has to create both files.
    for (const QString& name : names) {
        EXPECT_TRUE(QFile::exists(file(name + ".murv"))) << name.toStdString();
        EXPECT_TRUE(QFile::exists(file(name + ".lock"))) << name.toStdString();
    }
    const auto key = SecureBoxKeyStore::read();
    // An entry is needed first: an empty file holds no frame by which the probe could tell
    // encrypted from plain.
    BoxStore::box("be_expenses").put("e", 1);
    BoxStore::box("feedback_items").put("f", 1);
    EXPECT_EQ(probeBoxFile(file("be_expenses.murv"), key), BoxFileState::Encrypted);
    // Without the key an encrypted file cannot be told from a damaged one, so the probe calls it
    // unreadable.
    EXPECT_EQ(probeBoxFile(file("be_expenses.murv"), std::nullopt), BoxFileState::Unreadable);
    EXPECT_EQ(probeBoxFile(file("feedback_items.murv"), key), BoxFileState::Plain);
    EXPECT_FALSE(bytesOf("be_expenses.murv").contains("250000"));
}

TEST_F(BoxCatalogueTest, PlainBoxesOfAnOlderVersionMoveIntoEncryptionWithoutLoss) {
    writeBox("be_loans", kLoans);
    writeBox("be_staff", {{"s1", QVariantMap{{"name", "Ayşe Yılmaz"}}}});
    writeBox("be_banks", {});  // an empty file: nothing to move
    // The store must let go of the plain files, so that the start opens them itself and sees what
    // they are.
    BoxStore::closeAll();

    AppDatabase::openBoxes();
    const auto& report = PersonalBoxes::last();
    // be_banks had a file but no entries, so it is missing here although it ends up encrypted with
    // the rest.
    EXPECT_EQ(report.migrated, (QStringList{"be_loans", "be_staff"}));
    EXPECT_TRUE(report.allEncrypted());
    EXPECT_EQ(contentsOf("be_loans"), kLoans);
    EXPECT_EQ(BoxStore::box("be_staff").get("s1").toMap().value("name").toString(), "Ayşe Yılmaz");
    for (const QString& name : encryptedBoxNames())
        EXPECT_FALSE(QFile::exists(file(name + ".murv.premigrate"))) << name.toStdString();
    EXPECT_EQ(probeBoxFile(file("be_loans.murv"), SecureBoxKeyStore::read()), BoxFileState::Encrypted);

    restart();
    // The markers are set and no copies are left, so a second start has nothing to move.
    EXPECT_TRUE(PersonalBoxes::last().migrated.isEmpty());
    EXPECT_EQ(contentsOf("be_loans"), kLoans);
}

TEST_F(BoxCatalogueTest, AMoveInterruptedAtAnyStepIsFinishedAtTheNextStart) {
    // Fixed in advance, because some cases write a file with this key before the start. If the
    // start made its own, those files could not be read.
    const QByteArray key = BoxStore::generateSecureKey();
    // The states follow the order of a move: the copy stands beside the plain file, the plain file
    // is gone, the encrypted file holds part of the entries, and finally it is whole and marked
    // but the copy is still there.
    enum Step { CopyMade, PlainDeleted, HalfWritten, MarkedCopyLeft };
    for (Step step : {CopyMade, PlainDeleted, HalfWritten, MarkedCopyLeft}) {
        SCOPED_TRACE(step);
        QTemporaryDir caseRoot;
        freshDocuments(caseRoot);
        useKey(key);

        writeBox("be_loans", kLoans);
        // Made from the plain file before anything is removed, so the copy holds both loans in
        // every case.
        ASSERT_TRUE(QFile::copy(file("be_loans.murv"), file("be_loans.murv.premigrate")));
        if (step == PlainDeleted) QFile::remove(file("be_loans.murv"));
        if (step == HalfWritten || step == MarkedCopyLeft) {
            QFile::remove(file("be_loans.murv"));
            // A half-written file holds l1 alone, so l2 can come back only from the copy. In the
            // last state the encrypted file is already complete.
            writeBox("be_loans", step == HalfWritten ? QVariantMap{{"l1", kLoans.value("l1")}} : kLoans, key);
        }
        // The marker box is itself plain, so it is written without a key.
        if (step == MarkedCopyLeft) writeBox("be_secure_meta", {{"be_loans", "enc"}});
        BoxStore::closeAll();

        AppDatabase::openBoxes();
        EXPECT_TRUE(PersonalBoxes::last().encrypted.contains("be_loans"));
        // Whichever step was cut short, the outcome must be the same: all entries, no copy left
        // and the marker set.
        EXPECT_EQ(contentsOf("be_loans"), kLoans);
        EXPECT_FALSE(QFile::exists(file("be_loans.murv.premigrate")));
        EXPECT_EQ(BoxStore::box("be_secure_meta").get("be_loans").toString(), "enc");
        // The folder is deleted at the end of this pass, so its boxes have to be closed before
        // that.
        BoxStore::closeAll();
    }
}

TEST_F(BoxCatalogueTest, AnInterruptedMoveFollowedByAStartWithoutKeyLosesNothing) {
    const QByteArray key = BoxStore::generateSecureKey();
    struct Case {
        const char* name;
        bool plainLeft;  // the plain file was not deleted yet
    };
    for (const Case c : {Case{"plain file deleted", false}, Case{"plain file left", true}}) {
        SCOPED_TRACE(c.name);
        QTemporaryDir caseRoot;
        freshDocuments(caseRoot);

        writeBox("be_loans", kLoans);
        ASSERT_TRUE(QFile::copy(file("be_loans.murv"), file("be_loans.murv.premigrate")));
        // From here on the .premigrate copy is the only file that holds the loans.
        if (!c.plainLeft) QFile::remove(file("be_loans.murv"));
        BoxStore::closeAll();

        // A start without the key shows the data and keeps what is written now.
        SecureStorage::setInstance(std::make_shared<FailingSecureStorage>());
        // The failing store gives no key, so the move cannot be finished in this start.
        AppDatabase::openBoxes();
        EXPECT_TRUE(PersonalBoxes::last().plain.contains("be_loans"));
        // With the plain file gone, these entries can only have come from the copy, which the
        // start therefore has to use even without a key.
        EXPECT_EQ(contentsOf("be_loans"), kLoans);
        const QVariantMap added{{"bank", "Vakıfbank"}};
        // l3 is not in the copy as it was first made. A next start that simply put that old copy
        // back over the box would lose it.
        BoxStore::box("be_loans").put("l3", added);

        SecureStorage::setInstance(keychain);
        useKey(key);
        restart();
        // The two loans and the one added in between: nothing from either side may be missing
        // after the move is finished.
        QVariantMap want = kLoans;
        want.insert("l3", added);
        EXPECT_TRUE(PersonalBoxes::last().encrypted.contains("be_loans"));
        EXPECT_EQ(contentsOf("be_loans"), want);
        EXPECT_FALSE(QFile::exists(file("be_loans.murv.premigrate")));
        BoxStore::closeAll();
    }
}

TEST_F(BoxCatalogueTest, ALostMarkerOnAnEncryptedBoxIsOnlyRestored) {
    AppDatabase::openBoxes();
    BoxStore::box("be_loans").putAll({{"l1", kLoans.value("l1")}, {"l2", kLoans.value("l2")}});
    // The marker goes but the file stays encrypted with the current key.
    BoxStore::box("be_secure_meta").remove("be_loans");
    restart();
    const auto& report = PersonalBoxes::last();
    EXPECT_TRUE(report.allEncrypted());
    // The file is recognised as encrypted, so it is not moved a second time; moving would mean
    // reading it as plain.
    EXPECT_FALSE(report.migrated.contains("be_loans"));
    EXPECT_EQ(contentsOf("be_loans"), kLoans);
    EXPECT_EQ(BoxStore::box("be_secure_meta").get("be_loans").toString(), "enc");
}

TEST_F(BoxCatalogueTest, AnEncryptedFileWithoutMarkerIsNeverOpenedPlainOrCut) {
    writeBox("be_loans", kLoans, BoxStore::generateSecureKey());  // another key, no marker
    BoxStore::closeAll();
    // Kept from before the first start and compared at the very end, so it covers both refused
    // openings.
    const QByteArray before = bytesOf("be_loans.murv");

    AppDatabase::openBoxes();  // a new key is made: no box is marked
    // One unreadable file does not hold up the others: they are encrypted and marked as usual, and
    // be_loans alone is reported.
    EXPECT_EQ(PersonalBoxes::last().failed, QStringList{"be_loans"})
        << PersonalBoxes::last().error->toStdString();
    EXPECT_TRUE(PersonalBoxes::last().error->startsWith("be_loans açılamadı: "));
    EXPECT_TRUE(BoxStore::box("be_loans").isEmpty());
    EXPECT_THROW(BoxStore::box("be_loans").put("x", 1), ReadOnlyBoxError);
    // A marker here would claim that the box is encrypted with the key at hand, which is not so.
    EXPECT_FALSE(BoxStore::box("be_secure_meta").containsKey("be_loans"));

    // Without any key the same file stays closed as well (the other boxes are marked by now).
    SecureStorage::setInstance(std::make_shared<FailingSecureStorage>());
    restart();
    // be_loans has no marker, yet it counts as failed and not as plain, because its file cannot be
    // read as a plain one.
    EXPECT_EQ(PersonalBoxes::last().failed, encryptedBoxNames());
    EXPECT_TRUE(PersonalBoxes::last().plain.isEmpty());
    BoxStore::closeAll();
    EXPECT_EQ(bytesOf("be_loans.murv"), before);
}

TEST_F(BoxCatalogueTest, AWrongKeyLeavesEveryFileAsItWas) {
    AppDatabase::openBoxes();
    BoxStore::box("be_loans").put("l1", kLoans.value("l1"));
    BoxStore::closeAll();
    const QByteArray before = bytesOf("be_loans.murv");
    // Replaces the key of the first start with another of the right form, so the keychain works
    // and only the match with the files is wrong.
    useKey(BoxStore::generateSecureKey());

    restart();
    // Empty boxes have no frame to tell the key by; the one with data refuses it for all of them.
    EXPECT_EQ(PersonalBoxes::last().failed, encryptedBoxNames());
    // The message speaks of a key that does not belong to the data, unlike the one for a key that
    // was not found.
    EXPECT_TRUE(PersonalBoxes::last().error->startsWith("Şifreleme anahtarı bu verilere ait değil: "))
        << PersonalBoxes::last().error->toStdString();
    BoxStore::closeAll();
    EXPECT_EQ(bytesOf("be_loans.murv"), before);
}

TEST_F(BoxCatalogueTest, ADamagedAccountBoxAllowsOnlyARestore) {
    AppDatabase::openBoxes();
    BoxStore::box("app_users").put("u1", QVariantMap{{"username", "eczaci"}});
    // An entry in a second box, to show later that the key is right and the fault lies in the
    // accounts file.
    BoxStore::box("be_loans").put("l1", kLoans.value("l1"));
    BoxStore::closeAll();
    QByteArray damaged = bytesOf("app_users.murv");
    // Changing the last byte alone leaves the length as it was, and the exclusive or with a value
    // other than zero always gives a different byte.
    damaged[damaged.size() - 1] = static_cast<char>(damaged[damaged.size() - 1] ^ 0x5a);
    {
        // The inner block closes the file, so the changed bytes are on disk before the restart
        // reads them.
        QFile f(file("app_users.murv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(damaged);
    }

    restart();
    EXPECT_EQ(PersonalBoxes::last().failed, QStringList{"app_users"});
    // True here and false when the key is missing: in this case the other boxes open with the same
    // key, so restoring the accounts can help.
    EXPECT_TRUE(PersonalBoxes::accountStoreNeedsRestore());
    EXPECT_TRUE(UserRepository::accountsStandBy());
    EXPECT_FALSE(UserRepository::needsFirstRunSetup());  // no fresh owner over intact personal data
    EXPECT_FALSE(UserRepository::setupTampered());       // on to the terms and the shell, nothing set up anew
    EXPECT_EQ(BoxStore::box("be_loans").get("l1"), kLoans.value("l1"));
    BoxStore::closeAll();
    // The damaged file is kept byte for byte, and the stand-by box took its place during the
    // session.
    EXPECT_EQ(bytesOf("app_users.murv"), damaged);
}
