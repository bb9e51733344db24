/*
 * Checks how menu nodes and content items are read from maps and written back, and how a chain of
 * ancestors is built from a map of nodes. Reading is strict about types: a wrong one throws
 * RecordFormatError, while a missing or null optional value takes its default. The bulk reader
 * turns such an error into a skipped and counted record. Dates are checked against a fixed clock,
 * since an unreadable date text becomes the current time.
 */
#include <gtest/gtest.h>

#include "core/safe_decode.h"
#include "kb/content_item.h"
#include "kb/menu_node.h"
#include "utils/clock.h"

using namespace davo;

namespace {
// An untitled node gets its id in upper case, which is why the path labels below read "ROOT › MID
// › LEAF".
MenuNode node(const QString& id, std::optional<QString> parent, const QString& title = {}) {
    MenuNode n;
    n.id = id;
    n.title = title.isEmpty() ? id.toUpper() : title;
    n.parentId = std::move(parent);
    return n;
}

// Starts from the four required keys; an extra entry with the same key replaces the default, so a
// test can spoil a single field.
QVariantMap contentMap(const QVariantMap& extra = {}) {
    QVariantMap m{{"id", "i1"}, {"menuNodeId", "m1"}, {"type", "link"}, {"title", "T"}};
    for (auto it = extra.begin(); it != extra.end(); ++it) m.insert(it.key(), it.value());
    return m;
}
}  // namespace

TEST(MenuNodeRecord, DefaultsAndKindRules) {
    // The unknown key "extra" is ignored, not refused.
    const auto n = MenuNode::fromMap({{"id", "a"}, {"title", "Alfa"}, {"extra", 5}});
    EXPECT_EQ(n.sortOrder, 0);
    EXPECT_TRUE(n.isPublished);
    EXPECT_FALSE(n.parentId.has_value());
    EXPECT_FALSE(n.colorHex.has_value());

    // A key that is present but null must act like a missing one, because toMap writes unset
    // values as null.
    const auto nulls = MenuNode::fromMap({{"id", "a"},
                                          {"title", "A"},
                                          {"sortOrder", QVariant()},
                                          {"isPublished", QVariant()},
                                          {"parentId", QVariant()}});
    EXPECT_EQ(nulls.sortOrder, 0);
    EXPECT_TRUE(nulls.isPublished);

    const auto stored = MenuNode::fromMap({{"id", "a"},
                                           {"title", "A"},
                                           {"parentId", "p"},
                                           {"sortOrder", qlonglong(7)},
                                           {"colorHex", "FF0000"},
                                           {"isPublished", false}});
    EXPECT_EQ(stored.parentId, "p");
    EXPECT_EQ(stored.sortOrder, 7);
    EXPECT_EQ(stored.colorHex, "FF0000");
    EXPECT_FALSE(stored.isPublished);

    // Each map breaks one rule. Values are not converted: 2.0 is refused although it is whole, and
    // so are "2" for a number and 1 for a bool.
    const QList<QVariantMap> bad = {
        {{"title", "A"}},
        {{"id", QVariant()}, {"title", "A"}},
        {{"id", 3}, {"title", "A"}},
        {{"id", "a"}},
        {{"id", "a"}, {"title", "A"}, {"sortOrder", 2.0}},
        {{"id", "a"}, {"title", "A"}, {"sortOrder", "2"}},
        {{"id", "a"}, {"title", "A"}, {"isPublished", 1}},
        {{"id", "a"}, {"title", "A"}, {"parentId", 4}},
    };
    for (const auto& m : bad)
        EXPECT_THROW(MenuNode::fromMap(m), RecordFormatError) << m.keys().join(",").toStdString();
}

TEST(MenuNodeRecord, ToMapKeepsEveryKeyAndRoundTrips) {
    const auto n = node("a", std::nullopt, "Alfa");
    const auto m = n.toMap();
    // QVariantMap sorts its keys, so the expected list is alphabetical.
    EXPECT_EQ(m.keys(), (QStringList{"colorHex", "id", "isPublished", "parentId", "sortOrder", "title"}));
    EXPECT_TRUE(m.value("parentId").isNull());
    EXPECT_TRUE(m.value("colorHex").isNull());
    EXPECT_EQ(MenuNode::fromMap(m), n);
}

TEST(MenuNodeRecord, BulkReadSkipsARealSortOrder) {
    // The counts are shared by the whole program, so they are cleared before and after to keep
    // tests apart.
    CorruptRecords::reset();
    QVariantList values{node("a", std::nullopt).toMap(),
                        QVariantMap{{"id", "b"}, {"title", "B"}, {"sortOrder", 2.0}}};
    // One bad record must not cost the good ones: "a" is returned, and "b" is counted under the
    // given box name.
    EXPECT_EQ(decodeAll<MenuNode>(values, &MenuNode::fromMap, "menu_nodes").size(), 1);
    EXPECT_EQ(CorruptRecords::counts().value("menu_nodes"), 1);
    CorruptRecords::reset();
}

TEST(MenuAncestors, WalksUpToTheReachableRoot) {
    MenuNodeMap nodes;
    // "lost" points to a parent that is not in the map.
    for (const auto& n :
         {node("root", std::nullopt), node("mid", "root"), node("leaf", "mid"), node("lost", "gone")})
        nodes.insert(n.id, n);
    auto ids = [&](std::optional<QString> id) {
        QStringList out;
        for (const auto& n : menuAncestors(id, nodes)) out << n.id;
        return out;
    };
    EXPECT_TRUE(ids(std::nullopt).isEmpty());
    EXPECT_TRUE(ids("nope").isEmpty());
    EXPECT_EQ(ids("root"), QStringList{"root"});
    // The chain starts at the root and ends with the node asked for.
    EXPECT_EQ(ids("leaf"), (QStringList{"root", "mid", "leaf"}));
    // A missing parent ends the walk, so the node acts as its own root.
    EXPECT_EQ(ids("lost"), QStringList{"lost"});
    EXPECT_EQ(menuPathLabel("leaf", nodes), QStringLiteral("ROOT › MID › LEAF"));
    EXPECT_EQ(menuPathLabel("root", nodes), "ROOT");
    EXPECT_EQ(menuPathLabel("nope", nodes), "");
}

TEST(MenuAncestors, StopsAtCyclesAndAfterSixtyFourNodes) {
    MenuNodeMap cycle;
    cycle.insert("A", node("A", "B"));
    cycle.insert("B", node("B", "A"));
    // From "A" the walk reaches "B" and stops when "A" comes up again. Root-first order then puts
    // "B" ahead of "A".
    const auto chain = menuAncestors("A", cycle);
    ASSERT_EQ(chain.size(), 2);
    EXPECT_EQ(chain[0].id, "B");
    EXPECT_EQ(chain[1].id, "A");

    MenuNodeMap deep;
    deep.insert("n0", node("n0", std::nullopt));
    // Makes a chain of 70 nodes, n0 to n69, longer than the limit.
    for (int i = 1; i < 70; ++i)
        deep.insert(QString("n%1").arg(i), node(QString("n%1").arg(i), QString("n%1").arg(i - 1)));
    const auto longChain = menuAncestors("n69", deep);
    ASSERT_EQ(longChain.size(), 64);
    // The limit keeps the nodes nearest the start: 64 nodes up from n69 end at n6, as 69 - 63 = 6.
    // The real root n0 is cut off, and the label starts at N6 as well.
    EXPECT_EQ(longChain.first().id, "n6");
    EXPECT_EQ(longChain.last().id, "n69");
    EXPECT_TRUE(menuPathLabel("n69", deep).startsWith(QStringLiteral("N6 › N7")));
}

TEST(ContentItemRecord, TypeNamesAndRequiredKeys) {
    EXPECT_EQ(ContentItem::fromMap(contentMap()).type, ContentType::link);
    EXPECT_EQ(ContentItem::fromMap(contentMap({{"type", "document"}})).type, ContentType::document);
    // Unknown names fall back to a note, and matching is case-sensitive, so "Link" is a note too.
    EXPECT_EQ(ContentItem::fromMap(contentMap({{"type", "video"}})).type, ContentType::note);
    EXPECT_EQ(ContentItem::fromMap(contentMap({{"type", "Note"}})).type, ContentType::note);
    EXPECT_EQ(ContentItem::fromMap(contentMap({{"type", "Link"}})).type, ContentType::note);

    for (const char* key : {"id", "menuNodeId", "type", "title"}) {
        auto m = contentMap();
        m.remove(key);
        EXPECT_THROW(ContentItem::fromMap(m), RecordFormatError) << key;
        // The key was just removed, so this puts it back with a number where text is required.
        m.insert(key, 1);
        EXPECT_THROW(ContentItem::fromMap(m), RecordFormatError) << key;
    }
    EXPECT_THROW(ContentItem::fromMap(contentMap({{"sortOrder", 1.5}})), RecordFormatError);
    EXPECT_THROW(ContentItem::fromMap(contentMap({{"noteText", 5}})), RecordFormatError);
    EXPECT_THROW(ContentItem::fromMap(contentMap({{"reviewStatus", true}})), RecordFormatError);
    // Even a real date value is refused; createdAt must be text.
    EXPECT_THROW(ContentItem::fromMap(contentMap({{"createdAt", QDateTime::currentDateTime()}})),
                 RecordFormatError);
}

TEST(ContentItemRecord, CreatedAtParsesIsoOrFallsBackToNow) {
    const QDateTime now(QDate(2026, 3, 4), QTime(5, 6, 7));
    // Fixes the current time so that the fallback can be compared exactly.
    ScopedClock clock(now);
    auto created = [](const QVariant& v) {
        return ContentItem::fromMap(contentMap({{"createdAt", v}})).createdAt;
    };
    EXPECT_EQ(ContentItem::fromMap(contentMap()).createdAt, now);
    EXPECT_EQ(created(QVariant()), now);
    EXPECT_EQ(created(""), now);
    // Text in another date format falls back to now, whereas a value that is not text throws.
    EXPECT_EQ(created("15.03.2022"), now);
    // A date alone means midnight in local time.
    EXPECT_EQ(created("2024-05-01"), QDateTime(QDate(2024, 5, 1), QTime(0, 0)));
    EXPECT_EQ(created("2024-05-01T10:20:30.123"), QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30, 123)));
    const auto utc = created("2024-05-01T10:20:30.000Z");
    // QDateTime equality compares moments, so the UTC marking needs its own check.
    EXPECT_EQ(utc.timeSpec(), Qt::UTC);
    EXPECT_EQ(utc, QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::UTC));
    // 13:20:30 at three hours ahead is the same moment as 10:20:30 UTC.
    EXPECT_EQ(created("2024-05-01T13:20:30+03:00"), QDateTime(QDate(2024, 5, 1), QTime(10, 20, 30), Qt::UTC));
}

TEST(ContentItemRecord, ToMapWritesAllKeysAndIsoText) {
    ContentItem c;
    c.id = "i";
    c.menuNodeId = "m";
    c.title = "Not";
    c.noteText = "metin";
    c.createdAt = QDateTime(QDate(2026, 9, 1), QTime(0, 0), Qt::UTC);
    const auto m = c.toMap();
    // Unset fields keep their key with a null value, so the number of keys does not depend on what
    // is filled in.
    EXPECT_EQ(m.size(), 14);
    EXPECT_EQ(m.value("type"), "note");
    EXPECT_EQ(m.value("createdAt"), "2026-09-01T00:00:00.000Z");
    for (const char* key :
         {"linkUrl", "fileId", "filePath", "fileName", "source", "sourceDate", "reviewStatus"}) {
        ASSERT_TRUE(m.contains(key)) << key;
        EXPECT_TRUE(m.value(key).isNull()) << key;
    }
    EXPECT_EQ(ContentItem::fromMap(m), c);

    // Local time is written without a zone suffix and read back as local. Milliseconds are padded
    // to three digits, so 78 becomes .078.
    c.createdAt = QDateTime(QDate(2026, 9, 1), QTime(14, 5, 6, 78));
    EXPECT_EQ(c.toMap().value("createdAt"), "2026-09-01T14:05:06.078");
    EXPECT_EQ(ContentItem::fromMap(c.toMap()), c);

    // A time with an offset is converted before writing: 03:00 at +3 hours is midnight UTC, marked
    // with "Z".
    c.createdAt = QDateTime(QDate(2026, 9, 1), QTime(3, 0), Qt::OffsetFromUTC, 3 * 3600);
    EXPECT_EQ(c.toMap().value("createdAt"), "2026-09-01T00:00:00.000Z");
}
