/*
 * Follows the menu, content and code list stores through their two states: unreleased, where calls
 * go to the open boxes, and released, where reads come from memory and single writes pass through
 * a lazy box. ContentStore::withFullBox leads back to full boxes for the length of a job and then
 * reloads memory, even if the job throws. The later tests cover the item list ContentRepository
 * builds from that memory, inline or in a worker, and how writes and cache drops affect it.
 */
#include <QTest>

#include "support/knowledge_fixture.h"

using namespace davo;
using davo::testing::KnowledgeFixture;

namespace {
struct ContentStoresTest : KnowledgeFixture {
    // Records are put straight into the open boxes, so they reach memory through the release
    // itself and not through a store write. Calling this is the usual way into the released state.
    void releaseWith(const QList<MenuNode>& nodes, const QList<ContentItem>& items = {}) {
        openBoxes();
        for (const auto& n : nodes) putNode(n);
        for (const auto& c : items) putItem(c);
        ContentStore::releaseAll();
    }
};
}  // namespace

TEST_F(ContentStoresTest, ReleaseLoadsMemoryClosesBoxesAndHappensOnce) {
    // Without an open box there is nothing to load, so the call leaves the store unreleased and a
    // later release can still succeed.
    MenuStore::release();  // box not open: stays unreleased
    EXPECT_FALSE(MenuStore::isReleased());

    releaseWith({node("a"), node("b", "a")}, {note("i1", "a")});
    EXPECT_TRUE(MenuStore::isReleased());
    EXPECT_TRUE(ContentStore::isReleased());
    EXPECT_TRUE(CodeListStore::isReleased());
    // Closing the boxes is part of the release: from here on, memory is what serves the reads.
    for (const char* box : {"menu_nodes", "content_items", "code_lists"})
        EXPECT_FALSE(BoxStore::isBoxOpen(box));
    EXPECT_EQ(MenuRepository::all()->size(), 2);
    EXPECT_EQ(ContentStore::length(), 1);

    // A second release finds nothing to do even when a box is open again.
    BoxStore::openBox("menu_nodes").put("late", node("late").toMap());
    MenuStore::release();
    EXPECT_EQ(MenuRepository::all()->size(), 2);
}

TEST_F(ContentStoresTest, TheReleasedMenuBoxIsAReadOnlyViewOverMemory) {
    releaseWith({node("b"), node("a")});
    // After release the menu accessor returns a view with the DataBox interface, so code that
    // reads a box need not know about the change.
    DataBox& view = MainBoxes::menu();
    EXPECT_EQ(view.get("a").toMap(), node("a").toMap());
    // Keys in the view are strings; a numeric key is simply not found, with an invalid value and
    // no exception.
    EXPECT_FALSE(view.get(7).isValid());
    EXPECT_FALSE(view.containsKey(7));
    EXPECT_TRUE(view.containsKey("b"));
    // "b" was stored first, yet keys come back sorted.
    EXPECT_EQ(view.keys(), (QVariantList{"a", "b"}));
    EXPECT_EQ(view.values().size(), 2);
    EXPECT_EQ(view.length(), 2);
    EXPECT_TRUE(view.path().endsWith("menu_nodes.murv"));
    EXPECT_EQ(static_cast<MenuBoxView&>(view).toMap().keys(), (QStringList{"a", "b"}));

    // A try block is used instead of EXPECT_THROW because the message matters: it names the
    // refused operation and the calls to use in its place.
    try {
        view.put("x", node("x").toMap());
        FAIL() << "put must be refused";
    } catch (const murv::MurvError& e) {
        EXPECT_EQ(QString::fromStdString(e.message()),
                  QStringLiteral(
                      "Menü kutusu bellekten bırakıldı; bu işlem (put) salt okunur görünümde yok. Yazmak "
                      "için MenuStore.write / deleteAll, toplu iş için ContentStore.withFullBox kullanın."));
    }
    EXPECT_THROW(view.remove("a"), murv::MurvError);
    EXPECT_THROW(view.close(), murv::MurvError);
    EXPECT_THROW(view.clear(), murv::MurvError);
    // The refused calls must not have changed memory on their way to the error.
    EXPECT_EQ(view.length(), 2);
}

TEST_F(ContentStoresTest, ReleasedWritesGoToDiskThenMemoryThroughOneLazyBox) {
    releaseWith({node("a")}, {note("i1", "a")});
    MenuStore::write("b", node("b", "a").toMap());
    EXPECT_TRUE(BoxStore::lazyBox("menu_nodes").isLazy());
    // The address is kept to show that the second write reuses the box opened by the first instead
    // of opening another.
    DataBox* lazy = &BoxStore::lazyBox("menu_nodes");
    MenuStore::write("c", node("c", "a").toMap());
    EXPECT_EQ(&BoxStore::lazyBox("menu_nodes"), lazy);
    EXPECT_EQ(onDisk("menu_nodes", "c").toMap(), node("c", "a").toMap());
    // One node from the release plus two writes: memory follows each write without a reload.
    EXPECT_EQ(MainBoxes::menu().length(), 3);

    // Same id with a new sort order and text, so this write replaces a record where the earlier
    // ones added one.
    auto changed = note("i1", "a", 4, "yeni");
    ContentStore::write("i1", changed.toMap());
    EXPECT_EQ(ContentStore::read("i1"), changed.toMap());
    EXPECT_FALSE(ContentStore::read("missing").has_value());
    EXPECT_EQ(ContentRepository::itemsOf("a").value(0).noteText, "yeni");
}

TEST_F(ContentStoresTest, AMapThatDoesNotDecodeIsRefusedBeforeTheDisk) {
    releaseWith({node("a")}, {note("i1", "a")});
    // The node has a sort order that is not a whole number; the item has nothing beyond id and
    // title. Neither can be decoded.
    const QVariantMap badNode{{"id", "x"}, {"title", "X"}, {"sortOrder", 1.5}};
    const QVariantMap badItem{{"id", "i2"}, {"title", "T"}};
    EXPECT_THROW(MenuStore::write("x", badNode), RecordFormatError);
    EXPECT_THROW(ContentStore::write("i2", badItem), RecordFormatError);
    // Refusing after the disk write would leave a record that a later load could not decode, so
    // both files must be without it.
    EXPECT_FALSE(onDisk("menu_nodes", "x").isValid());
    EXPECT_FALSE(onDisk("content_items", "i2").isValid());

    // Unreleased writes take the same check.
    ContentStore::resetForTests();
    // Both stores go back to the unreleased state, so that the next write targets the open box.
    MenuStore::resetForTests();
    openBoxes();
    EXPECT_THROW(MenuStore::write("x", badNode), RecordFormatError);
    EXPECT_FALSE(BoxStore::box("menu_nodes").containsKey("x"));
}

TEST_F(ContentStoresTest, ASectionSeesEarlierWritesOnDiskAndItsOwnWritesReachMemory) {
    releaseWith({node("a")}, {note("i1", "a")});
    // These two writes leave lazy boxes open. The section has to replace them with full boxes
    // without losing what they wrote.
    MenuStore::write("b", node("b").toMap());
    ContentStore::write("i2", note("i2", "a").toMap());

    const int result = ContentStore::withFullBox([] {
        EXPECT_TRUE(BoxStore::box("menu_nodes").containsKey("b"));
        EXPECT_TRUE(BoxStore::box("content_items").containsKey("i2"));
        EXPECT_TRUE(BoxStore::isBoxOpen("code_lists"));
        // During a section the accessor hands out the real box, because the read-only view would
        // refuse the job's writes.
        EXPECT_EQ(&MainBoxes::menu(), &BoxStore::box("menu_nodes"));
        // Inside the section writes go straight to the open boxes.
        MenuStore::write("c", node("c").toMap());
        ContentStore::write("i3", note("i3", "c").toMap());
        BoxStore::box("code_lists").put("c", QStringList{"k", "K"});
        EXPECT_EQ(ContentStore::read("i3").value().value("menuNodeId"), "c");
        // A nested section runs at once.
        return ContentStore::withFullBox([] { return 41; }) + 1;
    });
    // The inner section returns 41 and the outer adds 1, so both return values came through.
    EXPECT_EQ(result, 42);
    for (const char* box : {"menu_nodes", "content_items", "code_lists"})
        EXPECT_FALSE(BoxStore::isBoxOpen(box));
    EXPECT_TRUE(MainBoxes::menu().containsKey("c"));
    // The items of a node combine its content records with its code list pairs: i3 from one box, k
    // from the other.
    EXPECT_EQ(ids(ContentRepository::itemsOf("c")), (QStringList{"i3", "k"}));
    // The length covers content records alone: i1, i2 and i3, without the code list entry.
    EXPECT_EQ(ContentStore::length(), 3);
}

TEST_F(ContentStoresTest, AFailingJobStillReloadsMemoryAndPassesItsErrorOn) {
    releaseWith({node("a")}, {note("i1", "a")});
    MenuStore::write("b", node("b").toMap());  // lazy box held

    try {
        ContentStore::withFullBox([] {
            // One removal and one addition take place before the throw, so a reload can be told
            // from memory that merely stayed as it was.
            BoxStore::box("menu_nodes").remove("a");
            BoxStore::box("content_items").put("i9", note("i9", "b").toMap());
            throw std::runtime_error("yarıda kaldı");
        });
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "yarıda kaldı");
    }
    // "a" is gone and i9 is present: what the job did before failing stands, and memory agrees
    // with the boxes.
    EXPECT_TRUE(MenuStore::servesFromMemory());
    EXPECT_EQ(ids(*MenuRepository::all()), QStringList{"b"});
    EXPECT_EQ(ids(ContentRepository::boxItems()), (QStringList{"i1", "i9"}));
    // The cast succeeds only for the view, which shows that the accessor no longer returns a full
    // box.
    EXPECT_NE(dynamic_cast<MenuBoxView*>(&MainBoxes::menu()), nullptr);

    // The next write opens the lazy box again.
    MenuStore::write("d", node("d").toMap());
    EXPECT_TRUE(BoxStore::lazyBox("menu_nodes").containsKey("d"));
}

TEST_F(ContentStoresTest, AJobThatReopensTheBoxesLeavesMemoryOnTheNewFiles) {
    releaseWith({node("a")}, {note("i1", "a")});
    // As a restore does: close each box, put other contents in place, open it again.
    ContentStore::withFullBox([] {
        // The box objects from the start of the section are gone after this, so its end must look
        // the boxes up again by name before reloading and closing them.
        BoxStore::box("menu_nodes").close();
        BoxStore::openBox("menu_nodes").put("r", node("r").toMap());
        BoxStore::box("content_items").close();
        BoxStore::openBox("content_items").put("i2", note("i2", "r").toMap());
        BoxStore::box("code_lists").close();
        BoxStore::openBox("code_lists").put("r", QStringList{"k", "K"});
    });
    for (const char* box : {"menu_nodes", "content_items", "code_lists"})
        EXPECT_FALSE(BoxStore::isBoxOpen(box)) << box;
    // The reopened file still holds "a", and "r" is added to it.
    EXPECT_EQ(ids(*MenuRepository::all()), (QStringList{"a", "r"}));
    EXPECT_EQ(ids(ContentRepository::itemsOf("r")), (QStringList{"i2", "k"}));
    EXPECT_NE(dynamic_cast<MenuBoxView*>(&MainBoxes::menu()), nullptr);
}

TEST_F(ContentStoresTest, UnreleasedStoresUseTheOpenBoxesDirectly) {
    openBoxes();
    putItem(note("i1", "a"));
    MenuStore::write("a", node("a").toMap());
    EXPECT_TRUE(BoxStore::box("menu_nodes").containsKey("a"));
    EXPECT_EQ(&MainBoxes::menu(), &BoxStore::box("menu_nodes"));
    EXPECT_EQ(ContentStore::length(), 1);
    // Unreleased stores accept a section as well; the job runs and its value is returned.
    EXPECT_EQ(ContentStore::withFullBox([] { return ContentStore::length(); }), 1);
    // A value that is not a map raises an error, unlike a missing id, which gives an empty
    // optional.
    BoxStore::box("content_items").put("raw", QString("not a map"));
    EXPECT_THROW(ContentStore::read("raw"), RecordFormatError);
}

namespace {
// Keeps the order of the list, so comparisons check sorting as well as membership.
QStringList idsOf(const QList<ContentItem>& items) {
    QStringList ids;
    for (const ContentItem& item : items) ids << item.id;
    return ids;
}
}  // namespace

TEST_F(ContentStoresTest, TheItemListBuiltInAWorkerIsTheInlineOneAndAWriteMeanwhileWins) {
    releaseWith({node("a"), node("b")},
                {note("i3", "a", 2), note("i1", "a", 5), note("i2", "b", 1), note("i4", "a", 2)});
    // The lists built inline serve as the reference for the worker's result. In node a, i3 and i4
    // share order 2 and i1 has 5, so i1 comes last although it was stored second.
    const QStringList all = idsOf(*ContentRepository::all());
    const QStringList ofA = idsOf(ContentRepository::itemsOf("a"));
    ASSERT_EQ(ofA, (QStringList{"i3", "i4", "i1"}));

    // Without the drop, the list built above would still be there and the worker would have
    // nothing to do.
    ContentRepository::dropListCaches();
    QFuture<void> built = ContentRepository::prepareAll();
    // The wait keeps the event loop turning, which lets work queued for this thread run.
    QTRY_VERIFY_WITH_TIMEOUT(built.isFinished(), 30000);
    const auto list = ContentRepository::all();
    EXPECT_EQ(idsOf(*list), all);
    EXPECT_EQ(idsOf(ContentRepository::itemsOf("a")), ofA);
    // With the list ready, a further request returns a future that is already finished.
    EXPECT_TRUE(ContentRepository::prepareAll().isFinished());
    EXPECT_EQ(ContentRepository::all(), list);  // built once

    // A note added while the worker runs is in the list; the worker's older one is not used.
    ContentRepository::dropListCaches();
    built = ContentRepository::prepareAll();
    // The note is added after the worker was started, so the worker's result may lack it.
    const ContentItem added = ContentRepository::addNote("a", "yeni", "metin");
    QTRY_VERIFY_WITH_TIMEOUT(built.isFinished(), 30000);
    // Handles anything the worker still has queued; otherwise an older list could arrive after the
    // checks and go unnoticed.
    QCoreApplication::processEvents();
    EXPECT_TRUE(idsOf(*ContentRepository::all()).contains(added.id));
    EXPECT_TRUE(idsOf(ContentRepository::itemsOf("a")).contains(added.id));
}

TEST_F(ContentStoresTest, ItemsHeldOnlyByTheBuiltListOutliveDropsAndWrites) {
    // Stored as i2, i1, i3, while the full list comes back in id order.
    releaseWith({node("a"), node("b")}, {note("i2", "a", 1), note("i1", "b"), note("i3", "a")});
    const QStringList box{"i1", "i2", "i3"};
    ASSERT_EQ(idsOf(*ContentRepository::all()), box);
    EXPECT_EQ(idsOf(ContentRepository::boxItems()), box);
    EXPECT_EQ(ContentStore::length(), 3);

    // Dropping the lists must not lose the items themselves, even where the built list was their
    // sole holder.
    ContentRepository::dropListCaches();
    EXPECT_EQ(idsOf(ContentRepository::boxItems()), box);
    EXPECT_EQ(idsOf(*ContentRepository::all()), box);

    // A write and a removal after the list was built change only their own items.
    ContentStore::write("i0", note("i0", "b").toMap());
    // i2 has sort order 1 and so follows i3, although its id is smaller.
    EXPECT_EQ(idsOf(ContentRepository::itemsOf("a")), (QStringList{"i3", "i2"}));
    EXPECT_EQ(idsOf(ContentRepository::itemsOf("b")), (QStringList{"i0", "i1"}));
    // A map that cannot be decoded, here with a number as id, takes the item out: i0, i1, i2, i3
    // becomes i0, i1, i3.
    ContentRepository::applyWrite("i2", QVariantMap{{"id", 7}});
    EXPECT_EQ(idsOf(ContentRepository::boxItems()), (QStringList{"i0", "i1", "i3"}));
    EXPECT_EQ(ContentRepository::boxItemCount(), 3);

    // An invalidation keeps the memory copy.
    ContentRepository::invalidateCache();
    EXPECT_EQ(idsOf(*ContentRepository::all()), (QStringList{"i0", "i1", "i3"}));
}
