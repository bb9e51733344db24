/*
 * Stores code lists as one flat string list per menu node, id and title alternating, and checks
 * that CodeListStore presents them as note items. Before release the store reads the open box;
 * release loads the groups into memory and closes the box, after which removals go to disk and
 * memory alike. withFullBox reopens the whole box for bulk work and reloads memory when the job
 * ends, by return or by exception.
 */
#include "kb/code_list_store.h"

#include "support/knowledge_fixture.h"

using namespace davo;
using davo::testing::KnowledgeFixture;

namespace {
struct CodeListStoreTest : KnowledgeFixture {
    static void putGroup(const QString& node, const QVariant& flat) {
        BoxStore::box("code_lists").put(node, flat);
    }
    // The box must be open and filled before release, because release takes its memory copy from
    // it.
    static void releaseWith(const QMap<QString, QStringList>& groups) {
        BoxStore::openBox("code_lists");
        for (auto it = groups.begin(); it != groups.end(); ++it) putGroup(it.key(), it.value());
        CodeListStore::release();
    }
};
}  // namespace

TEST_F(CodeListStoreTest, PairsBecomeNoteEntriesAndALoneElementIsIgnored) {
    BoxStore::openBox("code_lists");
    // Five strings make two pairs, and the trailing "c" has no title to go with it. The second
    // group is a QVariantList of strings, which is accepted just like a QStringList.
    putGroup("n1", QStringList{"a", "Alfa", "b", "Beta", "c"});
    putGroup("n2", QVariantList{"z", "Zulu"});

    const auto entries = CodeListStore::itemsFor("n1");
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].id, "b");
    EXPECT_EQ(entries[1].title, "Beta");
    // The sort order is the position of the pair, not of the string: "b" stands at index 2 of the
    // flat list but is entry 1.
    EXPECT_EQ(entries[1].sortOrder, 1);
    EXPECT_EQ(entries[1].menuNodeId, "n1");
    EXPECT_EQ(entries[1].type, ContentType::note);
    for (const auto& e : CodeListStore::allItems())
        EXPECT_EQ(e.toMap().value("createdAt"), "2026-09-01T00:00:00.000Z");
    EXPECT_EQ(ids(CodeListStore::allItems()), (QStringList{"a", "b", "z"}));
    EXPECT_EQ(CodeListStore::totalEntries(), 3);
    // Before release only the open box is read; rawLengths measures released groups.
    EXPECT_TRUE(CodeListStore::rawLengths().isEmpty());

    // With the box closed, the store unreleased and the caches dropped there is no source left,
    // and the lookups answer with empty lists instead of throwing.
    BoxStore::box("code_lists").close();
    CodeListStore::dropCaches();
    EXPECT_TRUE(CodeListStore::allItems().isEmpty());
    EXPECT_TRUE(CodeListStore::itemsFor("n1").isEmpty());
}

TEST_F(CodeListStoreTest, ReleasedRemovalWritesTheRestAndRenumbers) {
    releaseWith({{"n1", {"a", "A", "b", "B", "c", "C"}}, {"n2", {"z", "Z"}}});
    EXPECT_FALSE(BoxStore::isBoxOpen("code_lists"));
    // Lengths count strings, not entries: three pairs give 6.
    EXPECT_EQ(CodeListStore::rawLengths(), (QMap<QString, int>{{"n1", 6}, {"n2", 2}}));

    // The remaining pairs close up, so "c" moves from sort order 2 to 1.
    EXPECT_TRUE(CodeListStore::removeItem("b"));
    EXPECT_EQ(onDisk("code_lists", "n1").toStringList(), (QStringList{"a", "A", "c", "C"}));
    const auto rest = CodeListStore::itemsFor("n1");
    ASSERT_EQ(rest.size(), 2);
    EXPECT_EQ(rest[1].id, "c");
    EXPECT_EQ(rest[1].sortOrder, 1);

    // Removing the last pair deletes the group's key, both on disk and in the lengths, rather than
    // leaving an empty list behind.
    EXPECT_TRUE(CodeListStore::removeItem("z"));
    EXPECT_FALSE(onDisk("code_lists", "n2").isValid());
    EXPECT_EQ(CodeListStore::rawLengths(), (QMap<QString, int>{{"n1", 4}}));
    EXPECT_FALSE(CodeListStore::byId("z").has_value());

    // An unknown id reports false and leaves the stored groups as they were.
    EXPECT_FALSE(CodeListStore::removeItem("nope"));
    EXPECT_EQ(onDisk("code_lists", "n1").toStringList(), (QStringList{"a", "A", "c", "C"}));
}

TEST_F(CodeListStoreTest, ABadRecordIsSkippedAndCountedWithoutStoppingRelease) {
    BoxStore::openBox("code_lists");
    putGroup("good", QStringList{"a", "A"});
    // Two kinds of damage: a list with an element that is not a string, and a value that is not a
    // list. Each adds one to the corrupt count.
    putGroup("list-of-numbers", QVariantList{"x", 5});
    putGroup("not-a-list", "text");
    EXPECT_NO_THROW(CodeListStore::release());
    EXPECT_TRUE(CodeListStore::isReleased());
    EXPECT_EQ(ids(CodeListStore::allItems()), QStringList{"a"});
    EXPECT_EQ(CorruptRecords::counts().value("code_lists"), 2);
}

TEST_F(CodeListStoreTest, AnIdInTwoGroupsResolvesToTheLaterGroup) {
    releaseWith({{"n1", {"dup", "First"}}, {"n2", {"dup", "Second"}}});
    const auto entry = CodeListStore::byId("dup");
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->menuNodeId, "n2");
    EXPECT_EQ(entry->title, "Second");
}

TEST_F(CodeListStoreTest, SectionsWriteTheWholeBoxAndReloadMemoryEvenOnFailure) {
    releaseWith({{"n1", {"a", "A"}}});
    CodeListStore::removeItem("a");  // opens the lazy box

    // The lazy box left open by the removal has to give way to a full one, since the job works on
    // the box directly.
    CodeListStore::withFullBox([] {
        EXPECT_FALSE(BoxStore::box("code_lists").isLazy());
        BoxStore::box("code_lists").put("n3", QStringList{"k", "K"});
        EXPECT_EQ(ids(CodeListStore::itemsFor("n3")), QStringList{"k"});  // read from the open box
    });
    EXPECT_FALSE(BoxStore::isBoxOpen("code_lists"));
    EXPECT_EQ(ids(CodeListStore::allItems()), QStringList{"k"});

    // There is no rollback: "m" was written before the throw, so it stays in the box and the
    // reload must show it beside "k".
    EXPECT_THROW(CodeListStore::withFullBox([] {
                     BoxStore::box("code_lists").put("n4", QStringList{"m", "M"});
                     throw std::runtime_error("paket bozuk");
                 }),
                 std::runtime_error);
    EXPECT_EQ(ids(CodeListStore::allItems()), (QStringList{"k", "m"}));
    EXPECT_FALSE(BoxStore::isBoxOpen("code_lists"));
}
