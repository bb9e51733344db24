/*
 * Checks the lists of recently visited and favourite entries, and how their references become rows
 * to show. References are short texts with "m:" for a menu and "i:" for an item, kept newest first
 * in the settings box. Nothing is validated on recording; resolve() later looks each one up, drops
 * what cannot be shown and builds the path of parent titles. The visit hook is shared by all
 * NavHistory objects, so the fixture clears it after each test.
 */
#include "kb/nav_history.h"

#include "kb/content_repository.h"
#include "murv/util/murv_error.h"
#include "support/temp_documents.h"
#include "support/watching_box.h"

using namespace davo;

namespace {

struct NavHistoryTest : TempDocumentsTest {
    void TearDown() override {
        // The hook outlives the test and may hold a lambda that refers to the test's local
        // variables. Left in place, a visit in a later test would call it with those variables
        // gone.
        NavHistory::onVisit() = nullptr;
        TempDocumentsTest::TearDown();
    }
};

QVariantMap node(const QString& id, const QString& title, const QString& parent = {}, bool published = true) {
    QVariantMap m{{"id", id}, {"title", title}, {"sortOrder", 0}, {"isPublished", published}};
    // The key is present even for a top-level node, with a null value in place of an empty text.
    m.insert("parentId", parent.isEmpty() ? QVariant() : QVariant(parent));
    return m;
}
}  // namespace

TEST_F(NavHistoryTest, RecentsKeepOrderLimitAndSkipRepeatedVisits) {
    // Wraps the real box and counts writes, so a skipped write can be told from one that stores
    // the same list again.
    WatchingBox box(BoxStore::openBox("be_settings"));
    NavHistory history(box);
    QStringList visited;
    NavHistory::onVisit() = [&](const QString& ref) { visited << ref; };

    history.recordVisit("m:a");
    history.recordVisit("m:a");
    // The second visit finds "m:a" already at the front, so the list would not change and is not
    // written.
    EXPECT_EQ(box.writes, 1);
    history.recordVisit("i:b");
    history.recordVisit("m:a");
    // "m:a" was in the list but not at the front: it is moved there, not added twice.
    EXPECT_EQ(history.recents(), (QStringList{"m:a", "i:b"}));
    EXPECT_EQ(visited.size(), 4);  // the hook hears every visit, written or not

    // Items 0 to 25 push out the older entries and then "i:0", leaving "i:25" down to "i:1", which
    // is 25.
    for (int i = 0; i < 26; ++i) history.recordVisit(NavRef::item(QString::number(i)));
    const QStringList recents = history.recents();
    EXPECT_EQ(recents.size(), NavHistory::kMaxRecents);
    EXPECT_EQ(recents.first(), "i:25");
    EXPECT_EQ(recents.last(), "i:1");

    history.clearRecents();
    // Clearing removes the key itself; it does not store an empty list.
    EXPECT_FALSE(box.containsKey("nav_recents"));
    EXPECT_TRUE(history.recents().isEmpty());
}

TEST_F(NavHistoryTest, FavouritesToggleAndKeepTheNewest200) {
    auto& box = BoxStore::openBox("be_settings");
    NavHistory history(box);
    EXPECT_TRUE(history.toggleFavorite("m:x"));
    EXPECT_TRUE(history.toggleFavorite("m:y"));
    EXPECT_TRUE(history.isFavorite("m:x"));
    // The return value is the state after the call: true for added, false for removed.
    EXPECT_FALSE(history.toggleFavorite("m:x"));
    EXPECT_EQ(history.favorites(), QStringList{"m:y"});
    EXPECT_TRUE(history.toggleFavorite("m:x"));
    // An entry that is added again counts as new and goes to the front, not back to its old place.
    EXPECT_EQ(history.favorites(), (QStringList{"m:x", "m:y"}));

    box.remove("nav_favorites");
    // Entries 0 to 200 are one too many, so the oldest, "m:0", is dropped.
    for (int i = 0; i < 201; ++i) history.toggleFavorite(NavRef::menu(QString::number(i)));
    const QStringList favs = history.favorites();
    EXPECT_EQ(favs.size(), NavHistory::kMaxFavorites);
    EXPECT_EQ(favs.first(), "m:200");
    EXPECT_FALSE(favs.contains("m:0"));
}

TEST_F(NavHistoryTest, StoredListsOfOtherShapesReadAsText) {
    auto& box = BoxStore::openBox("be_settings");
    box.put("nav_recents", QVariantList{"m:a", 7});
    // Entries that are not text are converted, not skipped. Below, a value that is no list at all
    // reads as empty and not as a list of one.
    EXPECT_EQ(NavHistory(box).recents(), (QStringList{"m:a", "7"}));
    box.put("nav_favorites", "not a list");
    EXPECT_TRUE(NavHistory(box).favorites().isEmpty());
}

TEST_F(NavHistoryTest, AppNavHistoryNeedsTheOpenSettingsBox) {
    EXPECT_THROW(appNavHistory(), murv::MurvError);
    BoxStore::openBox("be_settings");
    // The failed call above must leave nothing behind that stops this one from working once the
    // box is open.
    EXPECT_NO_THROW(appNavHistory().recordVisit("m:a"));
}

TEST_F(NavHistoryTest, ResolveSkipsMissingHiddenAndForeignReferences) {
    auto& menus = BoxStore::openBox("menu_nodes");
    menus.put("root", node("root", "SGK"));
    menus.put("sut", node("sut", "SUT", "root"));
    menus.put("hidden", node("hidden", "Taslak", "root", false));
    // This node is itself published; only its parent is not. It must still be left out, so the
    // whole chain of parents has to be looked at.
    menus.put("under", node("under", "Alt", "hidden"));
    // Two nodes that are each other's parent. A walk up the chain without a step limit would never
    // end here.
    menus.put("loop1", node("loop1", "Döngü 1", "loop2"));
    menus.put("loop2", node("loop2", "Döngü 2", "loop1"));
    menus.put("junk", "not a map");
    auto item = [](const QString& id, const QString& title, const QString& menu) {
        ContentItem i;
        i.id = id;
        i.title = title;
        i.menuNodeId = menu;
        return i;
    };
    const QHash<QString, ContentItem> items{{"n1", item("n1", "Not", "sut")},
                                            {"top", item("top", "Üstte", "root")},
                                            {"h1", item("h1", "Gizli", "under")}};
    const ContentLookup find = [&](const QString& id) -> std::optional<ContentItem> {
        if (items.contains(id)) return items.value(id);
        return std::nullopt;
    };
    // Of these ten, "gone" has no record, "x:" is an unknown prefix, "junk" holds no map, and "h1"
    // and "under" lie below the unpublished node. Four remain, in the order given.
    const QStringList refs{"m:root", "i:n1", "i:gone",  "m:gone", "x:root",
                           "m:junk", "i:h1", "m:under", "i:top",  "m:loop1"};

    const auto entries = NavHistory::resolve(refs, false, -1, menus, find);
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(entries[0].ref, "m:root");
    EXPECT_EQ(entries[0].title, "SGK");
    // A menu's path holds its parents only, without its own title. An item's path includes the
    // menu it lies in.
    EXPECT_EQ(entries[0].path, "");
    ASSERT_TRUE(entries[0].node.has_value());
    EXPECT_FALSE(entries[0].item.has_value());
    EXPECT_EQ(entries[1].title, "Not");
    EXPECT_EQ(entries[1].path, "SGK › SUT");
    ASSERT_TRUE(entries[1].item.has_value());
    EXPECT_EQ(entries[2].path, "SGK");  // item right under a top-level menu
    EXPECT_EQ(entries[3].ref, "m:loop1");
    // The walk stops after kMaxParentSteps titles, which are joined by one separator fewer. The
    // looped node is still shown.
    EXPECT_EQ(entries[3].path.count(QStringLiteral(" › ")), NavHistory::kMaxParentSteps - 1);

    // In editing mode unpublished parents no longer hide anything, so "i:h1" and "m:under" come
    // back and make six. Missing or unreadable records stay out.
    const auto editing = NavHistory::resolve(refs, true, -1, menus, find);
    EXPECT_EQ(editing.size(), 6);
    EXPECT_EQ(editing[2].ref, "i:h1");
    EXPECT_EQ(editing[2].path, "SGK › Taslak › Alt");

    EXPECT_EQ(NavHistory::resolve(refs, false, 2, menus, find).size(), 2);
    // A limit of 0 gives no entries, whereas -1 above means no limit.
    EXPECT_TRUE(NavHistory::resolve(refs, false, 0, menus, find).isEmpty());
}

TEST_F(NavHistoryTest, ResolveFindsItemsThroughTheContentRepository) {
    // The repository keeps state between tests, so it is reset at both ends: this test neither
    // sees old items nor leaves its own behind.
    ContentRepository::resetForTests();
    auto& menus = BoxStore::openBox("menu_nodes");
    menus.put("root", node("root", "HUKUK"));
    auto& content = BoxStore::openBox("content_items");
    ContentItem law;
    law.id = "k1";
    law.menuNodeId = "root";
    law.title = "Eczacılık Kanunu";
    law.createdAt = QDateTime::currentDateTimeUtc();
    content.put("k1", law.toMap());

    // Without a lookup argument, items are searched in the content repository, which reads the
    // record stored above.
    const auto entries = NavHistory::resolve({"i:k1", "i:none"}, false, -1, menus);
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].title, "Eczacılık Kanunu");
    EXPECT_EQ(entries[0].path, "HUKUK");
    ContentRepository::resetForTests();
}
