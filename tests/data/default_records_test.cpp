/*
 * Checks the default records written into empty boxes, that a second run adds nothing, and that
 * opening, counting and compacting work whether the boxes are open or released. The fixture
 * redirects the folders first, then installs an in-memory secure storage and opens the boxes.
 * Tests act through AppDatabase and read the result back through MainBoxes or BoxStore.
 */
#include <QDir>

#include "data/box_catalogue.h"
#include "temp_documents.h"
#include "utils/platform/secure_storage.h"

using namespace davo;

namespace {
struct DefaultRecordsTest : TempDocumentsTest {
    void SetUp() override {
        TempDocumentsTest::SetUp();
        // Set before the boxes open, so that a secret used while opening them comes from memory
        // and not from the platform's storage.
        SecureStorage::setInstance(std::make_shared<MemorySecureStorage>());
        AppDatabase::openBoxes();
    }
    void TearDown() override {
        SecureStorage::setInstance(nullptr);
        PersonalBoxes::resetForTests();
        // The base goes last because it closes the boxes and ends the folder redirection.
        TempDocumentsTest::TearDown();
    }
};
}  // namespace

TEST_F(DefaultRecordsTest, EmptyMenuBoxGetsFiveRootsWithTheirChildrenOnce) {
    AppDatabase::seedDefaults();
    auto& menu = MainBoxes::menu();
    // Five roots and 4 + 6 + 4 + 1 + 1 = 16 children.
    ASSERT_EQ(menu.length(), 21);

    // A QMap lists its values by key, so values() gives the titles in sortOrder; two siblings with
    // the same order would overwrite each other and shorten the list.
    QMap<int, QString> roots;
    QHash<QString, QMap<int, QString>> children;  // root title -> order -> child title
    QHash<QString, QString> titleOf;
    for (const QVariant& v : menu.values()) {
        const QVariantMap m = v.toMap();
        titleOf.insert(m.value("id").toString(), m.value("title").toString());
        EXPECT_EQ(menu.get(m.value("id")).toMap(), m);  // stored under its own id
        EXPECT_EQ(m.value("isPublished"), QVariant(true));
        // A missing key also reads as null, so contains() is needed to show that the member is
        // really stored.
        EXPECT_TRUE(m.contains("colorHex") && m.value("colorHex").isNull());
    }
    // A second pass, because a child may come before its parent and titleOf must be complete to
    // resolve the parent's title.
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

TEST_F(DefaultRecordsTest, AnyMenuRecordKeepsTheMenusAsTheyAre) {
    // One record is enough to hold back all 21 default menus.
    MainBoxes::menu().put("x", QVariantMap{{"id", "x"}, {"title", "Kendi menüm"}});
    AppDatabase::seedDefaults();
    EXPECT_EQ(MainBoxes::menu().length(), 1);
}

TEST_F(DefaultRecordsTest, ReferenceBoxesOpenOnceAndStayUsable) {
    auto& prices = BoxStore::openBox("drug_prices");
    prices.put("p", 1);
    AppDatabase::openReferenceBoxes();
    for (const char* name : {"paid_drugs", "paid_drug_meta", "drug_prices", "drug_price_meta"})
        EXPECT_TRUE(BoxStore::isBoxOpen(name)) << name;
    // Comparing addresses shows that the box opened earlier was kept, so references to it remain
    // valid.
    EXPECT_EQ(&BoxStore::box("drug_prices"), &prices);
    EXPECT_NO_THROW(AppDatabase::openReferenceBoxes());
}

TEST_F(DefaultRecordsTest, ContentCountAndCompactionWorkBeforeAndAfterTheRelease) {
    AppDatabase::seedDefaults();
    ContentItem note;
    note.id = "n1";
    note.menuNodeId = "x";
    note.title = "Not";
    note.createdAt = QDateTime::currentDateTimeUtc();
    MainBoxes::content().put("n1", note.toMap());
    // The list alternates code and text, so four strings are two entries; with the one note the
    // total is 3, and the 21 menus are not part of it.
    BoxStore::box("code_lists").put("node", QStringList{"c1", "Birinci", "c2", "İkinci"});
    EXPECT_EQ(AppDatabase::totalContentCount(), 3);
    AppDatabase::compactMainBoxes();

    ContentStore::release();
    MenuStore::release();
    CodeListStore::release();
    EXPECT_EQ(AppDatabase::totalContentCount(), 3);
    AppDatabase::compactMainBoxes();  // reopens the boxes for the job and releases them again
    EXPECT_EQ(MainBoxes::menu().length(), 21);
    EXPECT_EQ(AppDatabase::mainBoxPath(), QDir(documents).filePath("menu_nodes.murv"));
}
