/*
 * Exercises the history of replaced note texts, kept in a box as a list per note id: which texts
 * are worth keeping, their stored form, the limit on their number and the handling of damaged
 * entries. recordIfChanged takes the new text first and the replaced one second, and stores the
 * replaced one. of() unpacks the texts newest first, while allStamps yields only times and
 * lengths, oldest first within a note. The clock is pinned where a recorded time is checked.
 */
#include "kb/note_versions.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QTemporaryDir>

#include "core/box_store.h"
#include "core/safe_decode.h"
#include "support/davo_test.h"
#include "utils/clock.h"

using namespace davo;

namespace {
// box is borrowed from BoxStore and must not be used after closeAll(). The count of corrupt
// records is shared between tests, so it is reset on both sides of each one.
struct NoteVersionsTest : DavoTest {
    QTemporaryDir dir;
    DataBox* box = nullptr;
    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        CorruptRecords::reset();
        box = &BoxStore::openBox("content_versions");
    }
    void TearDown() override {
        // The store has to close before the fixture is destroyed, because dir then deletes the
        // folder the store was given.
        BoxStore::closeAll();
        CorruptRecords::reset();
        DavoTest::TearDown();
    }
    static QString text(int length, QChar fill = QLatin1Char('a')) { return QString(length, fill); }
};
}  // namespace

TEST_F(NoteVersionsTest, OnlyChangedTextsOfAtLeast200CharactersAreKept) {
    // The length of the replaced text decides: 199 is one short, even though the text did change.
    EXPECT_FALSE(NoteVersions::recordIfChanged(*box, "i", QString("yeni"), text(199)));
    EXPECT_FALSE(NoteVersions::recordIfChanged(*box, "i", std::nullopt, std::nullopt));
    EXPECT_FALSE(NoteVersions::recordIfChanged(*box, "i", text(300), text(300)));
    EXPECT_EQ(NoteVersions::count(*box, "i"), 0);
    // A refused change leaves no empty list behind.
    EXPECT_FALSE(box->containsKey("i"));

    // Replacing a text by none at all counts as a change, and exactly 200 characters are enough.
    EXPECT_TRUE(NoteVersions::recordIfChanged(*box, "i", std::nullopt, text(200)));
    const auto stored = box->get("i").toList();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].toMap().value("n").toInt(), 200);
    EXPECT_EQ(NoteVersions::of(*box, "i").first().text, text(200));
}

TEST_F(NoteVersionsTest, StoredFormIsLocalIsoTimeAndBase64Gzip) {
    const QDateTime moment(QDate(2026, 5, 6), QTime(7, 8, 9, 10));
    ScopedClock clock(moment);
    const QString old = text(210, QChar(0x015F));  // ş: two UTF-8 bytes, one UTF-16 unit
    NoteVersions::recordIfChanged(*box, "i", QString(), old);
    const auto v = box->get("i").toList().first().toMap();
    EXPECT_EQ(v.value("at").toString(), "2026-05-06T07:08:09.010");
    // The length counts UTF-16 units, 210, not the 420 UTF-8 bytes that were compressed.
    EXPECT_EQ(v.value("n").toInt(), 210);

    const QByteArray gz = QByteArray::fromBase64(v.value("gz").toString().toLatin1());
    // A gzip header of 10 bytes and a trailer of 8 are the least a stream can have; the check also
    // guards the two reads below.
    ASSERT_GE(gz.size(), 18);
    EXPECT_EQ(static_cast<unsigned char>(gz[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(gz[1]), 0x8b);
    // Inflate independently of the reader under test.
    QByteArray plain(1024, Qt::Uninitialized);
    z_stream zs{};
    // 15 is the largest window, and adding 16 makes zlib accept nothing but a gzip wrapper.
    inflateInit2(&zs, 15 + 16);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(gz.constData()));
    zs.avail_in = static_cast<uInt>(gz.size());
    zs.next_out = reinterpret_cast<Bytef*>(plain.data());
    zs.avail_out = static_cast<uInt>(plain.size());
    ASSERT_EQ(inflate(&zs, Z_FINISH), Z_STREAM_END);
    plain.truncate(static_cast<qsizetype>(zs.total_out));
    inflateEnd(&zs);
    EXPECT_EQ(plain, old.toUtf8());

    const auto read = NoteVersions::of(*box, "i");
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].at, moment);
}

TEST_F(NoteVersionsTest, TheNinthChangeDropsTheOldestAndReadsComeNewestFirst) {
    for (int i = 0; i < 9; ++i)
        NoteVersions::recordIfChanged(*box, "i", QString("x"), text(200, QChar('a' + i)));
    // The replaced texts run from "a" to "i"; with eight kept, "b" is the oldest left.
    EXPECT_EQ(NoteVersions::count(*box, "i"), 8);
    const auto versions = NoteVersions::of(*box, "i");
    EXPECT_EQ(versions.first().text, text(200, QLatin1Char('i')));
    EXPECT_EQ(versions.last().text, text(200, QLatin1Char('b')));
}

TEST_F(NoteVersionsTest, DamagedVersionsAreSkippedAndCountedAndBadTimesFallBack) {
    box->put("i", QVariantList{
                      QVariantMap{{"at", "dün"}, {"gz", NoteVersions::pack("eski")}, {"n", 4}},
                      QVariantMap{{"at", "2026-01-01T00:00:00.000"}, {"gz", "bu base64 değil!"}},
                      QVariantMap{{"at", 5}, {"gz", QString::fromLatin1(QByteArray("not gzip").toBase64())}},
                      QString("not a map"),
                  });
    const auto versions = NoteVersions::of(*box, "i");
    ASSERT_EQ(versions.size(), 1);
    EXPECT_EQ(versions[0].text, "eski");
    // An unreadable time does not cost the text: the version is still returned, dated to the start
    // of 2000.
    EXPECT_EQ(versions[0].at, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
    // The two threes count different things. Damaged are the bad base64, the data that is not gzip
    // and the bare string; count() takes the three maps, two of which cannot be unpacked.
    EXPECT_EQ(CorruptRecords::counts().value("content_versions"), 3);
    EXPECT_EQ(NoteVersions::count(*box, "i"), 3);

    box->put("j", QString("not a list"));
    EXPECT_EQ(NoteVersions::count(*box, "j"), 0);
    EXPECT_TRUE(NoteVersions::of(*box, "j").isEmpty());
}

TEST_F(NoteVersionsTest, StampsCoverEveryItemOldestFirst) {
    ScopedClock clock(QDateTime(QDate(2026, 2, 3), QTime(4, 5)));
    NoteVersions::recordIfChanged(*box, "b", QString(), text(201));
    NoteVersions::recordIfChanged(*box, "a", QString(), text(202));
    Clock::advance(60000);
    NoteVersions::recordIfChanged(*box, "a", QString(), text(203));
    box->put("c", QVariantList{QVariantMap{{"gz", NoteVersions::pack("x")}}});

    const auto stamps = NoteVersions::allStamps(*box);
    ASSERT_EQ(stamps.size(), 4);
    // Order is by note id first, then by time: "b" was recorded before "a" but comes after both of
    // its stamps.
    EXPECT_EQ(stamps[0].noteId, "a");
    EXPECT_EQ(stamps[0].previousLength, 202);
    EXPECT_EQ(stamps[1].previousLength, 203);
    EXPECT_EQ(stamps[1].replacedAt, QDateTime(QDate(2026, 2, 3), QTime(4, 6)));
    EXPECT_EQ(stamps[2].noteId, "b");
    // The entry for "c" has no "n", so its length is 0 although its packed text has one character:
    // the length comes from the field, not from unpacking.
    EXPECT_EQ(stamps[3].previousLength, 0);
    EXPECT_EQ(stamps[3].replacedAt, QDateTime(QDate(2000, 1, 1), QTime(0, 0)));
}
