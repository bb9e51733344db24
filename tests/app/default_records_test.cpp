/*
 * Fills empty boxes with their built-in records, then loads, counts and releases the larger
 * reference and knowledge-base boxes. The fixture opens the boxes over a secure storage held in
 * memory, so a test can also lose the keys on purpose. Tests bring a box into the state they need,
 * call AppDatabase, and read the boxes or repositories back. Seeding goes by whether a box is
 * empty, so several tests call it twice or put a record in first.
 */
#include <QDir>
#include <QUuid>

#include "app/app_database.h"
#include "core/box_catalogue.h"
#include "core/personal_boxes.h"
#include "drugs/drug_price_repository.h"
#include "drugs/paid_drug_repository.h"
#include "kb/code_list_store.h"
#include "kb/content_store.h"
#include "kb/menu_store.h"
#include "support/temp_documents.h"
#include "utils/clock.h"
#include "utils/platform/secure_storage.h"

using namespace davo;

namespace {
struct DefaultRecordsTest : TempDocumentsTest {
    // The storage must be in place before openBoxes, which works with the key kept there. The base
    // set-up comes first because the box files live in its documents folder.
    void SetUp() override {
        TempDocumentsTest::SetUp();
        SecureStorage::setInstance(std::make_shared<MemorySecureStorage>());
        AppDatabase::openBoxes();
    }
    // The storage and the PersonalBoxes result outlive a test object, so both are reset here;
    // otherwise the next test would start with this one's keys or failure list.
    void TearDown() override {
        SecureStorage::setInstance(nullptr);
        PersonalBoxes::resetForTests();
        TempDocumentsTest::TearDown();
    }
};
}  // namespace

TEST_F(DefaultRecordsTest, EmptyMenuBoxGetsFiveRootsWithTheirChildrenOnce) {
    AppDatabase::seedDefaults();
    auto& menu = MainBoxes::menu();
    // 5 roots plus 4 + 6 + 4 + 1 + 1 children make 21.
    ASSERT_EQ(menu.length(), 21);

    // QMap sorts by key, so values() below gives the titles in sortOrder. Two siblings with the
    // same order would overwrite each other and show up as a missing title.
    QMap<int, QString> roots;
    QHash<QString, QMap<int, QString>> children;  // root title -> order -> child title
    QHash<QString, QString> titleOf;
    // A first pass collects all titles by id, so that the second can resolve a parent even when
    // the child comes earlier in the box.
    for (const QVariant& v : menu.values()) {
        const QVariantMap m = v.toMap();
        titleOf.insert(m.value("id").toString(), m.value("title").toString());
        EXPECT_EQ(menu.get(m.value("id")).toMap(), m);  // stored under its own id
        EXPECT_EQ(m.value("isPublished"), QVariant(true));
        // value() also returns a null variant for a missing key; contains() proves that the field
        // is stored, as null.
        EXPECT_TRUE(m.contains("colorHex") && m.value("colorHex").isNull());
    }
    for (const QVariant& v : menu.values()) {
        const QVariantMap m = v.toMap();
        const int order = m.value("sortOrder").toInt();
        if (m.value("parentId").isNull())
            roots.insert(order, m.value("title").toString());
        else
            children[titleOf.value(m.value("parentId").toString())].insert(order,
                                                                           m.value("title").toString());
    }
    EXPECT_EQ(roots.values(), (QStringList{"HUKUK", "SGK", "BİLİMSEL", "ECZANE", "EDEBİYAT"}));
    EXPECT_EQ(children.value("HUKUK").values(),
              (QStringList{"YASALAR", "YÖNETMELİKLER", "TÜZÜKLER", "DİĞER"}));
    EXPECT_EQ(children.value("SGK").values(),
              (QStringList{"PROTOKOL", "SUT", "SUT EKLERİ", "ED-NORMAL", "ED-ONKOLOJİ", "RESMİ YAZIŞMALAR"}));
    EXPECT_EQ(children.value("BİLİMSEL").values(), (QStringList{"ICD-10", "ICD-11", "ATC", "NFC"}));
    EXPECT_EQ(children.value("ECZANE").values(), QStringList{"KISITLI DAĞITIM"});
    EXPECT_EQ(children.value("EDEBİYAT").values(), QStringList{"DENEME"});

    auto& replies = BoxStore::box("canned_replies");
    EXPECT_EQ(replies.length(), 6);
    EXPECT_TRUE(replies.values().contains(QVariant("Daha fazla detay verebilir misiniz?")));

    AppDatabase::seedDefaults();  // a second start writes nothing
    EXPECT_EQ(menu.length(), 21);
    EXPECT_EQ(replies.length(), 6);
}

TEST_F(DefaultRecordsTest, EmptyTypeAndCalendarBoxesGetTheirBuiltInRecordsOnce) {
    // The 250 ms make the createdAt check below fail if the stored text drops the milliseconds.
    const QDateTime moment(QDate(2026, 3, 1), QTime(9, 0, 0, 250));
    ScopedClock clock(moment);
    struct Case {
        const char* box;
        const char* field;
        QStringList names;
    };
    const Case cases[] = {
        {"be_vehicle_types", "name", {"Kurye Aracı", "Şahsi Araç"}},
        {"be_special_tracking_types", "name", {"Genel", "İlaç"}},
        {"be_expense_categories",
         "name",
         {"Vergi", "Stopaj", "KDV", "SGK Primi", "Bağ-Kur Primi", "Muhasebe Ücreti", "Personel Maaşları",
          "Elektrik Gideri", "Su Gideri", "Doğal Gaz Gideri", "Sabit Telefon Gideri", "Cep Telefonu Gideri",
          "Kırtasiye Giderleri", "Yemek Giderleri", "Temsil ve Ağırlama Giderleri", "Cezalar"}},
        {"be_tax_deadlines",
         "title",
         {"KDV Beyannamesi", "Muhtasar ve Prim Hizmet Beyannamesi", "Geçici Vergi Beyannamesi"}},
    };
    AppDatabase::seedDefaults();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        auto& box = BoxStore::box(c.box);
        // The length is checked apart from the names, because the set comparison below would hide
        // a duplicate.
        ASSERT_EQ(box.length(), c.names.size());
        QStringList names;
        for (const QVariant& key : box.keys()) {
            const QVariantMap r = box.get(key).toMap();
            EXPECT_EQ(r.value("id").toString(), key.toString());  // stored under its own id
            // Keys are random UUIDs, so the order of the records in the box is not fixed and the
            // names are compared as sets.
            EXPECT_EQ(QUuid::fromString(key.toString()).version(), QUuid::Random);
            EXPECT_EQ(QDateTime::fromString(r.value("createdAt").toString(), Qt::ISODateWithMs), moment);
            names << r.value(c.field).toString();
        }
        EXPECT_EQ(QSet<QString>(names.begin(), names.end()), QSet<QString>(c.names.begin(), c.names.end()));
    }

    struct Deadline {
        QVariantList months;
        int day;
    };
    const QHash<QString, Deadline> deadlines{
        {"KDV Beyannamesi", {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 26}},
        {"Muhtasar ve Prim Hizmet Beyannamesi", {{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}, 26}},
        {"Geçici Vergi Beyannamesi", {{2, 5, 8, 11}, 17}},
    };
    for (const QVariant& v : BoxStore::box("be_tax_deadlines").values()) {
        const QVariantMap r = v.toMap();
        // An unknown title yields an empty month list and day 0, which fails the checks below.
        const Deadline want = deadlines.value(r.value("title").toString());
        QVariantList months;
        // Each month is converted to int so that both lists hold the same type, whatever number
        // type the box returned.
        for (const QVariant& m : r.value("monthsDue").toList()) months << m.toInt();
        EXPECT_EQ(months, want.months);
        EXPECT_EQ(r.value("dayOfMonth").toInt(), want.day);
        EXPECT_EQ(r.value("note").toString(),
                  "Genel bilgi amaçlıdır; güncel mevzuatı ve tarihi muhasebecinizle teyit edin.");
        EXPECT_TRUE(r.contains("lastCompletedCycleKey") && r.value("lastCompletedCycleKey").isNull());
    }

    // A second start, and a box the user has already filled, get nothing more.
    BoxStore::box("be_vehicle_types").clear();
    BoxStore::box("be_vehicle_types").put("own", QVariantMap{{"id", "own"}, {"name", "Kamyonet"}});
    AppDatabase::seedDefaults();
    EXPECT_EQ(BoxStore::box("be_vehicle_types").length(), 1);
    // Emptiness is judged box by box: the replaced vehicle box keeps its single record while the
    // others keep their full default lists.
    for (const Case& c : cases)
        if (QString(c.box) != "be_vehicle_types") {
            EXPECT_EQ(BoxStore::box(c.box).length(), c.names.size()) << c.box;
        }
}

TEST_F(DefaultRecordsTest, StandByBoxesOfALostKeyGetNoDefaultsAndStartUpGoesOn) {
    // The test keeps its own pointer to the storage so that it can empty it later while the boxes'
    // files stay on disk.
    auto keychain = std::make_shared<MemorySecureStorage>();
    SecureStorage::setInstance(keychain);
    // The boxes opened by SetUp belong to the earlier storage; they are closed and the state reset
    // so that the next opening starts with this one.
    BoxStore::closeAll();
    PersonalBoxes::resetForTests();
    AppDatabase::openBoxes();  // a fresh key, every personal box marked
    keychain->entries.clear();
    BoxStore::closeAll();
    AppDatabase::openBoxes();
    // With the key gone, each encrypted box must be reported as failed; otherwise the checks below
    // would not be looking at stand-by boxes.
    ASSERT_EQ(PersonalBoxes::last().failed, encryptedBoxNames());

    EXPECT_NO_THROW(AppDatabase::seedDefaults());
    for (const char* box : {"be_vehicle_types", "be_special_tracking_types", "be_expense_categories",
                            "be_tax_deadlines", "be_saved_passwords"})
        EXPECT_TRUE(BoxStore::box(box).isEmpty()) << box;
    EXPECT_EQ(MainBoxes::menu().length(), 21);  // the plain menu box is seeded as usual
}

TEST_F(DefaultRecordsTest, AnyMenuRecordKeepsTheMenusAsTheyAre) {
    // The record matches none of the default menus, so it is the mere presence of a record that
    // stops the seeding.
    MainBoxes::menu().put("x", QVariantMap{{"id", "x"}, {"title", "Kendi menüm"}});
    AppDatabase::seedDefaults();
    EXPECT_EQ(MainBoxes::menu().length(), 1);
}

TEST_F(DefaultRecordsTest, ReferenceBoxesOpenThenLoadSeedAndRelease) {
    // A damaged stored price is skipped; no price list ships, so the store stays empty.
    BoxStore::openBox("drug_prices").put("p", 1);
    AppDatabase::openReferenceBoxes();
    for (const char* name : {"paid_drugs", "paid_drug_meta", "drug_prices", "drug_price_meta"})
        EXPECT_TRUE(BoxStore::isBoxOpen(name)) << name;
    EXPECT_FALSE(PaidDrugRepository::instance().isLoaded());  // opening decodes nothing
    QCoro::waitFor(AppDatabase::loadReferenceData());
    EXPECT_TRUE(PaidDrugRepository::instance().isLoaded());
    // The stored value 1 is not a price record, so loading drops it without failing.
    EXPECT_TRUE(DrugPriceRepository::instance().isEmpty());
    EXPECT_TRUE(BoxStore::isBoxOpen("drug_prices"));  // no prices: the box stays open
    EXPECT_TRUE(BoxStore::isBoxOpen("paid_drugs"));   // no products: the box stays open
    // A second run reopens only what is closed.
    BoxStore::box("drug_price_meta").close();
    QCoro::waitFor(AppDatabase::loadReferenceData());
    EXPECT_TRUE(BoxStore::isBoxOpen("drug_price_meta"));
    EXPECT_TRUE(DrugPriceRepository::instance().isEmpty());
}

// A screen that reads the drug list while the late load still decodes it gets the whole list, and
// the late load still ends with that list in memory and the box closed.
TEST_F(DefaultRecordsTest, TheDrugListReadBeforeTheLateLoadIsWhole) {
    AppDatabase::openReferenceBoxes();
    DataBox& box = BoxStore::box("paid_drugs");
    QList<std::pair<QVariant, QVariant>> products;
    for (int i = 0; i < 2500; ++i) {
        // "86900" plus the number padded to eight digits gives 13 digits: 1234 becomes
        // 8690000001234, the barcode looked up below.
        const QString barcode = QStringLiteral("86900%1").arg(i, 8, 10, QLatin1Char('0'));
        products.append(
            {barcode, QVariantMap{{"barcode", barcode}, {"name", QStringLiteral("İlaç %1").arg(i)}}});
    }
    box.putAll(products);
    PaidDrugRepository& drugs = PaidDrugRepository::instance();

    // The task runs up to its first suspension and returns here; it can only finish once the event
    // loop runs again, in waitFor below.
    QCoro::Task<void> late = AppDatabase::loadReferenceData();  // on to its worker
    EXPECT_FALSE(drugs.isLoaded());
    // Loads the list at once on this thread, overtaking the suspended task.
    drugs.ensureLoaded();  // what every screen of the list does first
    // 2499 is the last product added, so a partly read list would miss it. The plain "ilac" also
    // has to match "İlaç".
    EXPECT_EQ(drugs.index().search("ilac 2499").size(), 1);
    // A missing barcode gives an empty name and a failed check instead of an exception.
    EXPECT_EQ(drugs.lookupBarcode("8690000001234").value_or(PaidDrug{}).name, "İlaç 1234");

    QCoro::waitFor(std::move(late));
    // Still 2500: the late load neither doubled nor cut the list that was already there.
    EXPECT_EQ(drugs.drugs().size(), 2500);
    EXPECT_EQ(drugs.index().search("ilac 2499").size(), 1);
    EXPECT_TRUE(drugs.isReleased());
    EXPECT_FALSE(BoxStore::isBoxOpen("paid_drugs"));
}

TEST_F(DefaultRecordsTest, ContentCountAndCompactionWorkBeforeAndAfterTheRelease) {
    AppDatabase::seedDefaults();
    ContentItem note;
    note.id = "n1";
    note.menuNodeId = "x";
    note.title = "Not";
    note.createdAt = QDateTime::currentDateTimeUtc();
    MainBoxes::content().put("n1", note.toMap());
    // The list alternates code and title, so these four strings are two codes.
    BoxStore::box("code_lists").put("node", QStringList{"c1", "Birinci", "c2", "İkinci"});
    // One content item plus two codes make 3; the 21 menu nodes do not count.
    EXPECT_EQ(AppDatabase::totalContentCount(), 3);
    AppDatabase::compactMainBoxes();

    ContentStore::release();
    MenuStore::release();
    CodeListStore::release();
    // The same total must come out once the stores have released their boxes.
    EXPECT_EQ(AppDatabase::totalContentCount(), 3);
    AppDatabase::compactMainBoxes();  // reopens the boxes for the job and releases them again
    EXPECT_EQ(MainBoxes::menu().length(), 21);
    EXPECT_EQ(AppDatabase::mainBoxPath(), QDir(documents).filePath("menu_nodes.murv"));
}
