/*
 * Checks the box store against real files: a test opens boxes through BoxStore in a temporary
 * directory of its own, writes entries, and closes and reopens boxes where the data has to come
 * back from disk. BoxStore keeps its open boxes in state shared by the whole process, so the
 * fixture points it at the directory before a test and closes the boxes afterwards. The later
 * tests read one box in several ways and compare the results, in key order, with values() or with
 * the entries written.
 */
#include "core/box_store.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstring>
#include <functional>
#include <mutex>
#include <vector>

#include "core/box_elements.h"
#include "core/murv_values.h"
#include "core/stored_entries.h"
#include "murv/murv.h"
#include "murv/util/murv_error.h"
#include "support/davo_test.h"

using namespace davo;

namespace {
// The directory is a member, so it is removed only when the test object is destroyed, after
// TearDown has closed the boxes whose files lie in it.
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
    // Keys come back sorted, not in the order of the puts: b, 7, a were written, and the integer
    // precedes the texts, which follow alphabetically.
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
        // rfind from position 0 can match only at the very start, so this is a prefix test; the
        // text after "Box<" is left open.
        EXPECT_EQ(std::string(e.message()).rfind("The box \"plain\" is already open and of type Box<", 0),
                  0u);
    }
}

TEST_F(BoxStoreTest, KeysOutsideTheFormatAreRefusedBeforeAnyChange) {
    auto& box = BoxStore::openBox("limits");
    // 4294967296 is 2^32, the first integer that no longer fits in 32 unsigned bits; the 256
    // characters of the next key are one more than a single length byte can count.
    EXPECT_THROW(box.put(QVariant(qlonglong(4294967296LL)), 1), murv::MurvError);
    EXPECT_THROW(box.put(QString(256, 'x'), 1), murv::MurvError);
    EXPECT_TRUE(box.isEmpty());
}

TEST_F(BoxStoreTest, BoxesLiveInRealFiles) {
    auto& box = BoxStore::openBox("Files");
    box.put("k", QVariantMap{{"when", QDateTime::fromMSecsSinceEpoch(0, Qt::UTC)}});
    // The file takes the lower-cased box name, so "Files" becomes files.murv, and the lock file
    // beside it exists only while the box is open.
    EXPECT_EQ(box.path(), QDir(dir.path()).filePath("files.murv"));
    EXPECT_TRUE(QFile::exists(box.path()));
    EXPECT_TRUE(QFile::exists(QDir(dir.path()).filePath("files.lock")));
    box.close();
    // A closed box can still be asked isOpen() through the old reference, but reading from it
    // throws instead of giving an empty or stale answer.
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
    // A lazy box hands out values one key at a time, so asking for all of them at once is an
    // error.
    EXPECT_THROW(lazy.values(), murv::MurvError);
}

TEST_F(BoxStoreTest, EncryptedBoxNeedsItsKey) {
    const QByteArray key = BoxStore::generateSecureKey();
    ASSERT_EQ(key.size(), 32);
    BoxOpenOptions options;
    options.encryptionKey = key;
    // With recovery off, opening under a wrong key has to throw. The last check of this test reads
    // the entry with the right key, so the failed attempt must not have altered the file.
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
    // The message alone makes the box read-only; no other option is set.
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
                // The length runs from 0 to 16, so empty arrays are covered too: for i = 68, 68 %
                // 5 is 3 and 68 % 17 is 0.
                value = QByteArray(i % 17, 'x');
                break;
            default:
                value = QVariant();
        }
        entries.append({key, value});
    }
    box.putAll(entries);
    // k1 held a list (1 % 5 is 1) and now holds a map. The removal then takes an integer key, a
    // null value (k4) and a map (k5), which leaves 5997 of 6000 entries.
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
        // Runs may deliver at the same time, so the append is locked. The order between runs is
        // not fixed, but the run number picks the slot, and joining the slots by number must give
        // the order of values().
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
            // Padded to three digits so that text order is number order: "n2" would sort after
            // "n10", but "n002" comes before "n010". That is why plain[150] is the value of n150
            // below.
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

// A box of 64 MiB or more leaves its large values in the file when it opens. Every way of walking
// its values, the program's and the engine's, must read them in: none may see one as empty.
TEST_F(BoxStoreTest, EveryWalkOfALargeBoxSeesEveryValue) {
    QVariantList keys, expected;
    {
        QList<std::pair<QVariant, QVariant>> entries;
        std::uint64_t state = 0x2545F4914F6CDD1Dull;
        for (int i = 0; i < 5; ++i) {
            // Five arrays of 13 MiB make 65 MiB, just over the 64 MiB limit. The size is a
            // multiple of 8, so the 8-byte copies below finish exactly at the end of the array.
            QByteArray bytes(13 << 20, Qt::Uninitialized);
            for (qsizetype at = 0; at < bytes.size(); at += 8) {
                // An xorshift generator fills the array. Its state must not be 0, since shifts and
                // XORs would keep it 0; the fixed start gives the same bytes in every run.
                state ^= state << 13, state ^= state >> 7, state ^= state << 17;
                std::memcpy(bytes.data() + at, &state, 8);
            }
            entries.append({QStringLiteral("b%1").arg(i), bytes});
        }
        for (int i = 0; i < 5; ++i) entries.append({QStringLiteral("s%1").arg(i), QVariantMap{{"i", i}}});
        for (const auto& [key, value] : entries) {  // already in key order
            keys << key;
            expected << value;
        }
        auto& box = BoxStore::openBox("large");
        box.putAll(entries);
        box.close();
    }
    // Guards the premise: with a smaller file the values might not be left on disk, and the walks
    // would then prove nothing.
    ASSERT_GE(QFileInfo(QDir(dir.path()).filePath("large.murv")).size(), qint64{64} << 20);

    // Reaches the box that BoxStore opened through the engine's own interface, without DataBox in
    // between, so the box must be open when this is called.
    const auto engineBox = [] { return murv::Murv().box("large"); };
    using Walk = std::function<QVariantList(const DataBox&)>;
    // Each walk returns the values in key order as program values, so one comparison serves them
    // all. The engine's walks ignore the DataBox argument and fetch the same box by name.
    const std::vector<std::pair<const char*, Walk>> walks = {
        {"values", [](const DataBox& box) { return box.values(); }},
        {"forEachValue",
         [](const DataBox& box) {
             QVariantList out;
             box.forEachValue([&](const QVariant& v) { out << v; });
             return out;
         }},
        {"forEachValueInRuns",
         [](const DataBox& box) {
             std::vector<QVariantList> runs(3);
             std::mutex guard;
             box.forEachValueInRuns(3, [&](int run, const QVariant& v) {
                 const std::lock_guard lock(guard);
                 runs[std::size_t(run)] << v;
             });
             return runs[0] + runs[1] + runs[2];
         }},
        {"storedValues",
         [](const DataBox& box) {
             QVariantList out;
             for (const murv::Value& v : storedValues(box)) out << fromMurvValue(v);
             return out;
         }},
        {"readValuesThrough",
         [&](const DataBox& box) {
             QVariantList out;
             readValuesThrough(box, keys, [&](const QVariant& v) { out << v; });
             return out;
         }},
        {"get",
         [&](const DataBox& box) {
             QVariantList out;
             for (const QVariant& key : box.keys()) out << box.get(key);
             return out;
         }},
        {"engine values",
         [&](const DataBox&) {
             QVariantList out;
             for (const murv::Value& v : engineBox()->values()) out << fromMurvValue(v);
             return out;
         }},
        {"engine toMap",
         [&](const DataBox&) {
             QVariantList out;
             for (const auto& [key, v] : engineBox()->toMap()) out << fromMurvValue(v);
             return out;
         }},
        {"engine index walk",
         [&](const DataBox&) {
             QVariantList out;
             for (const auto& node : engineBox()->keystore()) out << fromMurvValue(node.value.value);
             return out;
         }},
        {"engine index values",
         [&](const DataBox&) {
             QVariantList out;
             for (const murv::Value& v : engineBox()->keystore().getValues()) out << fromMurvValue(v);
             return out;
         }},
        {"engine index lookups",
         [&](const DataBox&) {
             QVariantList out;
             const auto box = engineBox();
             for (const murv::Key& key : box->keys()) out << fromMurvValue(box->keystore().get(key)->value);
             return out;
         }},
    };
    for (const auto& [name, walk] : walks) {
        SCOPED_TRACE(name);
        // Each walk gets a freshly opened box; values that one walk has read in could otherwise
        // hide that the next one does not read them.
        if (BoxStore::isBoxOpen("large")) BoxStore::box("large").close();
        const DataBox& box = BoxStore::openBox("large");
        // peek looks at an entry without reading its value in, which shows that b0 is still in the
        // file just before the walk.
        ASSERT_TRUE(engineBox()->keystore().peek(murv::Key("b0"))->sealed);
        const QVariantList seen = walk(box);
        ASSERT_EQ(seen.size(), expected.size());
        for (qsizetype i = 0; i < seen.size(); ++i) EXPECT_TRUE(seen[i] == expected[i]) << "value " << i;
    }
}
