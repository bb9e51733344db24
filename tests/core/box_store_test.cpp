#include "core/box_store.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <mutex>
#include <vector>

#include "core/box_elements.h"
#include "core/murv_values.h"
#include "core/stored_entries.h"
#include "murv/util/murv_error.h"
#include "support/davo_test.h"

using namespace davo;

namespace {
struct BoxStoreTest : DavoTest {
    QTemporaryDir dir;
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
    }
    void TearDown() override {
        BoxStore::closeAll();
        DavoTest::TearDown();
    }
};
}  // namespace

TEST_F(BoxStoreTest, NamesAreCaseInsensitiveAndValuesSurviveReopen) {
    auto& box = BoxStore::openBox("Stock");
    box.put("b", QVariantMap{{"n", 2}});
    box.put(7, "seven");
    box.put("a", "first");
    EXPECT_EQ(&BoxStore::box("STOCK"), &box);
    EXPECT_TRUE(BoxStore::isBoxOpen("stock"));
    EXPECT_EQ(box.keys(), (QVariantList{7, "a", "b"}));
    box.close();
    EXPECT_FALSE(BoxStore::isBoxOpen("stock"));

    auto& again = BoxStore::openBox("stock");
    EXPECT_EQ(again.get("b").toMap().value("n").toInt(), 2);
    EXPECT_EQ(again.length(), 3);
}

TEST_F(BoxStoreTest, LookupErrorsCarryTheEngineTexts) {
    try {
        BoxStore::box("missing");
        FAIL();
    } catch (const murv::MurvError& e) {
        EXPECT_EQ(e.message(), "Box not found. Did you forget to call Murv.openBox()?");
    }
    BoxStore::openBox("plain");
    try {
        BoxStore::openLazyBox("plain");
        FAIL();
    } catch (const murv::MurvError& e) {
        EXPECT_EQ(std::string(e.message()).rfind("The box \"plain\" is already open and of type Box<", 0),
                  0u);
    }
}

TEST_F(BoxStoreTest, KeysOutsideTheFormatAreRefusedBeforeAnyChange) {
    auto& box = BoxStore::openBox("limits");
    EXPECT_THROW(box.put(QVariant(qlonglong(4294967296LL)), 1), murv::MurvError);
    EXPECT_THROW(box.put(QString(256, 'x'), 1), murv::MurvError);
    EXPECT_TRUE(box.isEmpty());
}

TEST_F(BoxStoreTest, BoxesLiveInRealFiles) {
    auto& box = BoxStore::openBox("Files");
    box.put("k", QVariantMap{{"when", QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)}});
    EXPECT_EQ(box.path(), QDir(dir.path()).filePath("files.murv"));
    EXPECT_TRUE(QFile::exists(box.path()));
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("files.lock")));
    box.close();
    EXPECT_FALSE(box.isOpen());
    EXPECT_THROW(box.length(), murv::MurvError);
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("files.lock")));
    EXPECT_EQ(BoxStore::openBox("files").get("k").toMap().value("when").toDateTime(),
              QDateTime::fromMSecsSinceEpoch(0, Qt::UTC));
}

TEST_F(BoxStoreTest, LazyBoxReadsFromItsFile) {
    auto& lazy = BoxStore::openLazyBox("Docs");
    lazy.put("a", QByteArray("pdf bytes"));
    EXPECT_EQ(&BoxStore::lazyBox("docs"), &lazy);
    EXPECT_EQ(lazy.get("a").toByteArray(), QByteArray("pdf bytes"));
    EXPECT_EQ(lazy.get("missing", "none").toString(), "none");
    EXPECT_THROW(lazy.values(), murv::MurvError);
}

TEST_F(BoxStoreTest, EncryptedBoxNeedsItsKey) {
    const QByteArray key = BoxStore::generateSecureKey();
    ASSERT_EQ(key.size(), 32);
    BoxOpenOptions options;
    options.encryptionKey = key;
    options.crashRecovery = false;
    auto& box = BoxStore::openBox("secret", options);
    box.put("tc", "12345678901");
    box.close();
    QFile f(QDir(dir.path()).filePath("secret.murv"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_FALSE(f.readAll().contains("12345678901"));

    BoxOpenOptions wrong = options;
    wrong.encryptionKey = BoxStore::generateSecureKey();
    EXPECT_THROW(BoxStore::openBox("secret", wrong), murv::MurvError);
    EXPECT_FALSE(BoxStore::isBoxOpen("secret"));
    EXPECT_EQ(BoxStore::openBox("secret", options).get("tc").toString(), "12345678901");
}

TEST_F(BoxStoreTest, ReadOnlyBoxRefusesWritesAndDeletingRemovesFiles) {
    BoxOpenOptions options;
    options.readOnlyMessage = "Salt okunur";
    auto& box = BoxStore::openBox("standby", options);
    EXPECT_THROW(box.put("a", 1), ReadOnlyBoxError);
    EXPECT_THROW(box.clear(), ReadOnlyBoxError);
    EXPECT_TRUE(box.isEmpty());
    BoxStore::deleteBoxFromDisk("STANDBY");
    EXPECT_FALSE(box.isOpen());
    EXPECT_FALSE(QFile::exists(QDir(dir.path()).filePath("standby.murv")));
    EXPECT_THROW(BoxStore::box("standby"), murv::MurvError);
}

// The streamed reads hand over exactly what values() gives, in the same order: values of every
// kind, overwritten and deleted keys, and a box large enough to be read in runs on several threads.
TEST_F(BoxStoreTest, StreamedReadsEqualValues) {
    auto& box = BoxStore::openBox("streamed");
    QList<std::pair<QVariant, QVariant>> entries;
    for (int i = 0; i < 6000; ++i) {
        const QVariant key = i % 3 == 0 ? QVariant(i) : QVariant(QStringLiteral("k%1").arg(i));
        QVariant value;
        switch (i % 5) {
            case 0:
                value = QVariantMap{{"n", i}, {"ad", QStringLiteral("İlaç %1").arg(i)}};
                break;
            case 1:
                value = QVariantList{i, 0.5 * i, true};
                break;
            case 2:
                value = QStringLiteral("metin %1").arg(i);
                break;
            case 3:
                value = QByteArray(i % 17, 'x');
                break;
            default:
                value = QVariant();
        }
        entries.append({key, value});
    }
    box.putAll(entries);
    box.put("k1", QVariantMap{{"yeni", true}});
    box.removeAll({3, "k4", "k5"});
    const QVariantList all = box.values();
    ASSERT_EQ(all.size(), box.length());

    QVariantList streamed;
    box.forEachValue([&](const QVariant& v) { streamed << v; });
    EXPECT_EQ(streamed, all);

    for (const int runs : {1, 4, 64}) {
        std::vector<QVariantList> parts(static_cast<std::size_t>(runs));
        std::mutex guard;
        box.forEachValueInRuns(runs, [&](int run, const QVariant& v) {
            const std::lock_guard lock(guard);
            parts[static_cast<std::size_t>(run)] << v;
        });
        QVariantList joined;
        for (const QVariantList& part : parts) joined << part;
        EXPECT_EQ(joined, all) << runs;
    }
}

// A box opened with its values left in the file gives every way of reading them what a plain
// open gives: one at a time, all in key order, read through, as stored values and in runs.
TEST_F(BoxStoreTest, ValuesLeftInTheFileReadAsAPlainOpenReadsThem) {
    QVariantList keys;
    {
        auto& box = BoxStore::openBox("notes");
        QList<std::pair<QVariant, QVariant>> entries;
        for (int i = 0; i < 300; ++i) {
            keys << QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0'));
            entries.append({keys.back(), QVariantMap{{"i", i}, {"text", QString(1000, QChar(u'ş'))}}});
        }
        box.putAll(entries);
        box.close();
    }
    const QVariantList plain = BoxStore::openBox("notes").values();
    BoxStore::box("notes").close();
    BoxOpenOptions sealed;
    sealed.sealValues = true;
    const DataBox& box = BoxStore::openBox("notes", sealed);
    QVariantList through;
    readValuesThrough(box, keys, [&](const QVariant& v) { through << v; });
    EXPECT_EQ(through, plain);
    QVariantList fromStored;
    for (const murv::Value& v : storedValues(box)) fromStored << fromMurvValue(v);
    EXPECT_EQ(fromStored, plain);
    EXPECT_EQ(box.values(), plain);
    EXPECT_EQ(box.get("n150"), plain[150]);
}
