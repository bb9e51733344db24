#include "core/safe_decode.h"

#include <gtest/gtest.h>

#include "support/temp_documents.h"

using namespace davo;

namespace {
struct Item {
    QString id;
    static Item fromMap(const QVariantMap& m) {
        if (m.value("id").typeId() != QMetaType::QString) throw RecordFormatError("id yok");
        return {m.value("id").toString()};
    }
};

struct SafeDecodeTest : TempDocumentsTest {
    void SetUp() override {
        TempDocumentsTest::SetUp();
        CorruptRecords::reset();
    }
    void TearDown() override {
        CorruptRecords::reset();
        TempDocumentsTest::TearDown();
    }
};
}  // namespace

TEST_F(SafeDecodeTest, BadRecordsAreSkippedInOrderAndCountedPerBox) {
    QVariantList values;
    for (int i = 0; i < 10; ++i) values << QVariantMap{{"id", QString::number(i)}};
    values[3] = QVariantMap{{"id", 3}};             // decoder rejects it
    values.insert(5, QStringLiteral("not a map"));  // wrong shape
    values << QVariantHash{{"id", "h"}};            // the other map kind is fine

    const auto items = decodeAll<Item>(values, &Item::fromMap, "menu_nodes");
    QStringList ids;
    for (const auto& it : items) ids << it.id;
    EXPECT_EQ(ids, (QStringList{"0", "1", "2", "4", "5", "6", "7", "8", "9", "h"}));
    EXPECT_EQ(CorruptRecords::counts(), (QMap<QString, int>{{"menu_nodes", 2}}));
    EXPECT_EQ(CorruptRecords::total(), 2);
}

TEST_F(SafeDecodeTest, AnyExceptionCountsAndACleanDecodeClearsTheTally) {
    const std::function<Item(const QVariantMap&)> throwsInt = [](const QVariantMap&) -> Item { throw 42; };
    EXPECT_TRUE(decodeAll<Item>({QVariantMap{}}, throwsInt, "a").isEmpty());
    decodeAll<Item>({QVariantMap{{"id", "x"}}}, &Item::fromMap, "b");
    EXPECT_EQ(CorruptRecords::counts(), (QMap<QString, int>{{"a", 1}}));

    decodeAll<Item>({}, &Item::fromMap, "a");
    EXPECT_TRUE(CorruptRecords::counts().isEmpty());
}

// A large box is decoded in runs on several threads; the records still come out in key order,
// each bad one skipped and counted once, as from a small box read on one thread.
TEST_F(SafeDecodeTest, ABoxDecodesInKeyOrderWhateverItsSize) {
    for (const int count : {30, 9000}) {
        SCOPED_TRACE(count);
        DataBox& box = BoxStore::openBox(QStringLiteral("decode%1").arg(count));
        QList<std::pair<QVariant, QVariant>> entries;
        QStringList expected;
        for (int i = 0; i < count; ++i) {
            const QString key = QStringLiteral("k%1").arg(i, 5, 10, QLatin1Char('0'));
            if (i % 7 == 3)
                entries.append({key, QVariantMap{{"id", i}}});  // the decoder rejects it
            else if (i % 11 == 5)
                entries.append({key, key});  // not a record
            else {
                entries.append({key, QVariantMap{{"id", key}}});
                expected << key;
            }
        }
        box.putAll(entries);
        // In runs on several threads, and one value at a time on this thread.
        const auto inRuns = decodeBox<Item>(box, &Item::fromMap, box.name());
        const auto streamed = decodeAll<Item>(box, &Item::fromMap, box.name());
        for (const auto* items : {&inRuns, &streamed}) {
            QStringList ids;
            for (const auto& it : *items) ids << it.id;
            EXPECT_EQ(ids, expected);
        }
        EXPECT_EQ(CorruptRecords::counts().value(box.name()), count - expected.size());
    }
}
