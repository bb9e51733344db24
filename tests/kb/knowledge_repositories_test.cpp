/*
 * Checks that the menu and content repositories keep the cached lists and the disk in step, both
 * while the boxes are open and after ContentStore::releaseAll(). The fixture builds one tree
 * through the open boxes. A test calls release() where it needs the later state, writes through a
 * repository and reads back with ids() or, for the stored record, onDisk(). A node's items can
 * come from box records and from a code list, so several tests follow an entry across both.
 */
#include "kb/note_versions.h"
#include "support/knowledge_fixture.h"

using namespace davo;
using davo::testing::KnowledgeFixture;

namespace {
struct RepositoriesTest : KnowledgeFixture {
    // A small tree, released as start-up leaves it: roots r1, r2; children of r1 with orders 0, 5, 2
    // (one unpublished); items under r1; a code list under "codes".
    void SetUp() override {
        KnowledgeFixture::SetUp();
        openBoxes();
        putNode(node("r2", std::nullopt, 1));
        putNode(node("r1", std::nullopt, 0));
        putNode(node("c0", "r1", 0));
        auto hidden = node("c5", "r1", 5);
        hidden.isPublished = false;
        putNode(hidden);
        putNode(node("c2", "r1", 2));
        putNode(node("codes", "r2", 0));
        putItem(note("i2", "r1", 1));
        putItem(note("i1", "r1", 0));
        putItem(note("box-in-codes", "codes", 0));
        // A code list is one flat list of alternating ids and titles. An entry's order is the
        // index of its pair, so e1, e2 and e3 have orders 0, 1 and 2.
        BoxStore::box("code_lists").put("codes", QStringList{"e1", "Bir", "e2", "İki", "e3", "Üç"});
    }
    static void release() { ContentStore::releaseAll(); }
};
}  // namespace

TEST_F(RepositoriesTest, ChildrenAreSortedAndNewNodesGoLast) {
    for (bool released : {false, true}) {
        if (released) release();
        EXPECT_EQ(ids(MenuRepository::childrenOf(std::nullopt)), (QStringList{"r1", "r2"}));
        EXPECT_EQ(ids(MenuRepository::childrenOf("r1")), (QStringList{"c0", "c2", "c5"}));
        EXPECT_TRUE(MenuRepository::childrenOf("c0").isEmpty());
    }
    // The largest order under r1 is 5, so the new node gets 6. Counting the three children would
    // give 3 and put it before c5.
    EXPECT_EQ(MenuRepository::addNode("r1", "Yeni").sortOrder, 6);
    const auto first = MenuRepository::addNode("c0", "İlk");
    EXPECT_EQ(first.sortOrder, 0);
    EXPECT_EQ(MenuRepository::findById(first.id).value(), first);
    EXPECT_TRUE(MainBoxes::menu().containsKey(first.id));
    EXPECT_EQ(onDisk("menu_nodes", first.id).toMap(), first.toMap());
}

TEST_F(RepositoriesTest, EqualOrdersFallBackToLowerCasedTitleThenId) {
    putNode(node("z", "t", 3, "b"));
    putNode(node("y", "t", 3, "A"));
    putNode(node("x", "t", 3, "a"));
    // All three have order 3. Both "A" and "a" lower to "a", so the ids put x before y, and "b"
    // puts z last.
    EXPECT_EQ(ids(MenuRepository::childrenOf("t")), (QStringList{"x", "y", "z"}));
}

TEST_F(RepositoriesTest, ListIdentityChangesOnlyOnWrites) {
    release();
    // all() yields a pointer, so the comparisons below test identity, not contents. Lookups must
    // leave the list in place, because the search ties its indexes to list identity.
    const auto nodes = MenuRepository::all();
    const auto items = ContentRepository::all();
    EXPECT_EQ(MenuRepository::all(), nodes);
    EXPECT_EQ(ContentRepository::all(), items);
    MenuRepository::byId();
    ContentRepository::itemsOf("r1");
    EXPECT_EQ(MenuRepository::all(), nodes);
    EXPECT_EQ(ContentRepository::all(), items);

    MenuRepository::setPublished("c5", true);
    EXPECT_NE(MenuRepository::all(), nodes);
    EXPECT_TRUE(MenuRepository::byId().value("c5").isPublished);
    ContentRepository::addLink("r1", "Bağlantı", "https://example.org");
    EXPECT_NE(ContentRepository::all(), items);
}

TEST_F(RepositoriesTest, ReorderSkipsUnknownIdsButKeepsTheirPositions) {
    release();
    // Positions count the unknown id: c2 gets 0, x uses up 1 and c0 gets 2.
    MenuRepository::reorder({"c2", "x", "c0"});
    EXPECT_EQ(MenuRepository::byId().value("c2").sortOrder, 0);
    EXPECT_EQ(MenuRepository::byId().value("c0").sortOrder, 2);
    EXPECT_FALSE(MenuRepository::byId().contains("x"));

    ContentRepository::reorder({"i2", "e1", "i1"});
    QMap<QString, int> orders;
    for (const auto& c : ContentRepository::itemsOf("r1")) orders.insert(c.id, c.sortOrder);
    EXPECT_EQ(orders, (QMap<QString, int>{{"i1", 2}, {"i2", 0}}));
    // The orders under this node are 0, 0, 1, 2. Had e1 taken position 1 from the call above,
    // index 1 would hold an order of 1.
    EXPECT_EQ(ContentRepository::itemsOf("codes").value(1).sortOrder, 0);  // entries keep their place
}

TEST_F(RepositoriesTest, AllListsBoxItemsByIdThenCodeListEntries) {
    release();
    EXPECT_EQ(ids(*ContentRepository::all()), (QStringList{"box-in-codes", "i1", "i2", "e1", "e2", "e3"}));
    EXPECT_EQ(ContentRepository::boxItemCount(), 3);
    EXPECT_EQ(ids(ContentRepository::itemsOf("codes")), (QStringList{"e1", "box-in-codes", "e2", "e3"}));
    // e3 has the largest order, 2, so the note gets 3 although the node already shows four items.
    EXPECT_EQ(ContentRepository::addNote("codes", "Not", "metin").sortOrder, 3);
}

TEST_F(RepositoriesTest, UpdatingACodeListEntryMakesItABoxRecord) {
    release();
    auto entry = CodeListStore::byId("e2").value();
    entry.noteText = "açıklama";
    ContentRepository::update(entry);

    // e2 leaves the list together with its title and takes its order 1 into the record. e3 moves
    // up from 2 to 1, and the tie still lists e2 first, so the visible order stays the same.
    EXPECT_EQ(onDisk("code_lists", "codes").toStringList(), (QStringList{"e1", "Bir", "e3", "Üç"}));
    const auto stored = ContentItem::fromMap(onDisk("content_items", "e2").toMap());
    EXPECT_EQ(stored.menuNodeId, "codes");
    EXPECT_EQ(stored.sortOrder, 1);
    EXPECT_EQ(stored.noteText, "açıklama");
    EXPECT_EQ(CodeListStore::byId("e3")->sortOrder, 1);
    EXPECT_EQ(ids(ContentRepository::itemsOf("codes")), (QStringList{"e1", "box-in-codes", "e2", "e3"}));
}

TEST_F(RepositoriesTest, AFailedSaveLeavesTheCodeListEntryInPlace) {
    const QString longId(300, QLatin1Char('k'));  // the record store refuses such a key
    BoxStore::box("code_lists").put("long", QStringList{longId, "Uzun"});
    release();
    auto entry = CodeListStore::byId(longId).value();
    entry.noteText = "x";
    // The record has to be written before the entry leaves its list. In the other order a write
    // that throws, as here, would lose the entry.
    EXPECT_THROW(ContentRepository::update(entry), murv::MurvError);
    EXPECT_TRUE(CodeListStore::byId(longId).has_value());
    EXPECT_EQ(onDisk("code_lists", "long").toStringList(), (QStringList{longId, "Uzun"}));
}

TEST_F(RepositoriesTest, UpdateRecordsTheOldTextAsAVersionWhenTheBoxIsOpen) {
    release();
    const QString longText(250, QLatin1Char('a'));
    auto item = ContentRepository::addNote("r1", "Uzun not", longText);
    item.noteText = "kısa";
    ContentRepository::update(item);  // versions box closed: nothing recorded
    EXPECT_EQ(ContentRepository::itemsOf("r1").last().noteText, "kısa");

    item.noteText = longText;
    ContentRepository::update(item);
    DataBox& versions = BoxStore::openBox("content_versions");
    item.noteText = "yeni";
    ContentRepository::update(item);
    // The recorded text is the one being replaced, not the new one. A count of 1 also shows that
    // the two updates made while the box was closed left nothing behind.
    ASSERT_EQ(NoteVersions::count(versions, item.id), 1);
    EXPECT_EQ(NoteVersions::of(versions, item.id).first().text, longText);
    versions.close();

    // A versions box that cannot take the version does not turn the save into a failure.
    BoxStore::openLazyBox("content_versions");
    item.noteText = longText;
    ContentRepository::update(item);
    item.noteText = "son";
    EXPECT_NO_THROW(ContentRepository::update(item));
    EXPECT_EQ(ContentItem::fromMap(*ContentStore::read(item.id)).noteText, "son");
}

TEST_F(RepositoriesTest, MoveToGivesANewItemLastInTheTarget) {
    release();
    const auto original = ContentRepository::itemsOf("r1").first();
    const auto moved = ContentRepository::moveTo(original, "r1");
    // The item goes behind i2, whose order is 1, so a move within the same node also gives a new
    // order.
    EXPECT_EQ(moved.sortOrder, 2);
    EXPECT_EQ(moved.createdAt, original.createdAt);
    EXPECT_EQ(original.sortOrder, 0);
    EXPECT_EQ(ContentRepository::itemsOf("r1").last().id, original.id);

    const auto there = ContentRepository::moveTo(moved, "c2");
    EXPECT_EQ(there.sortOrder, 0);
    EXPECT_EQ(ids(ContentRepository::itemsOf("c2")), QStringList{original.id});
}

TEST_F(RepositoriesTest, InvalidateKeepsTheReleasedCopyButRereadsAnOpenBox) {
    // Before release the next read decodes the box again.
    EXPECT_EQ(ContentRepository::boxItemCount(), 3);
    // This write goes round the repository, so its cached count stays at 3 until the cache is
    // dropped.
    putItem(note("direct", "r1"));
    EXPECT_EQ(ContentRepository::boxItemCount(), 3);
    ContentRepository::invalidateCache();
    EXPECT_EQ(ContentRepository::boxItemCount(), 4);

    release();
    ContentRepository::invalidateCache();
    EXPECT_EQ(ContentRepository::boxItemCount(), 4);
    EXPECT_EQ(ContentStore::length(), 4);
}

TEST_F(RepositoriesTest, UndecodableRecordsAreLeftOutAndCounted) {
    BoxStore::box("content_items").put("bad", QVariantMap{{"id", "bad"}});
    // Here the title is a number instead of text. Neither bad record may stop the load: the
    // fixture's six nodes and three items remain, and each box counts one.
    BoxStore::box("menu_nodes").put("bad", QVariantMap{{"id", "bad"}, {"title", 5}});
    release();
    EXPECT_EQ(MenuRepository::all()->size(), 6);
    EXPECT_EQ(ContentRepository::boxItemCount(), 3);
    EXPECT_EQ(CorruptRecords::counts(), (QMap<QString, int>{{"content_items", 1}, {"menu_nodes", 1}}));
}
