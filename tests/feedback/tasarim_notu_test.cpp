/*
 * Exercises the design note repository from entry to closing. A note gets a running number and the
 * code built from it, is kept in a box beside the settings, and later changes status by hand or
 * because release notes mention its code. The repository is a single shared instance, so each test
 * gives it a fresh box directory and a fixed clock, and the teardown removes the write check that
 * some tests install to make chosen writes fail. The free functions for comparing versions and for
 * building task lines are checked here too.
 */
#include "feedback/tasarim_notu.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/box_store.h"
#include "support/davo_test.h"
#include "utils/clock.h"

using namespace davo;

namespace {

struct TasarimNotuTest : DavoTest {
    QTemporaryDir dir;
    TasarimNotuRepository& repo = TasarimNotuRepository::instance();

    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox("tasarim_notlari");
        Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(14, 0)));
    }
    void TearDown() override {
        // The check is static and would outlive the test; left in place, it would make writes in
        // later tests throw.
        TasarimNotuRepository::setWriteCheckForTests({});
        DavoTest::TearDown();
    }
    // Adds a valid note that differs in text, route and picture alone. The blanks around the
    // screen name are there to show that it is trimmed.
    TasarimNotu add(const QString& text, const QString& rota = "ana",
                    std::optional<QByteArray> shot = std::nullopt) {
        TasarimNotuRepository::Yeni y;
        y.ekran = " Ana Sayfa ";
        y.metin = text;
        y.pencere = "1280×800";
        y.rota = rota;
        y.tur = "hata";
        y.goruntu = std::move(shot);
        return repo.ekle(y);
    }
    // Catches std::exception and not a narrower type, because the errors thrown by the write check
    // must come back as text as well as the repository's own refusals.
    QString refusal(const std::function<void()>& call) {
        try {
            call();
        } catch (const std::exception& e) {
            return QString::fromStdString(e.what());
        }
        return "<yok>";
    }
    // Writes the map straight into the box, past the checks and numbering of ekle(), so a test can
    // choose number, version and status itself.
    void putRaw(const QString& id, int no, const QString& surum, const QString& durum = "yeni") {
        TasarimNotu n;
        n.id = id;
        n.no = no;
        n.metin = "eski not";
        n.surum = surum;
        n.durum = durum;
        n.createdAt = Clock::now();
        BoxStore::box("tasarim_notlari").put(id, n.toMap());
    }
};

}  // namespace

TEST_F(TasarimNotuTest, NumbersRunFromOneAndCodesPadToFourDigits) {
    int notified = 0;
    QObject::connect(&repo, &TasarimNotuRepository::changed, [&] { ++notified; });
    const TasarimNotu first = add("Liste boş görünüyor");
    EXPECT_EQ(first.no, 1);
    EXPECT_EQ(first.kod(), "GB-0001");
    EXPECT_EQ(first.ekran, "Ana Sayfa");
    // The note records the program version it was written under. The release note rules compare
    // against this value later.
    EXPECT_EQ(first.surum, "1.51.0");
    EXPECT_EQ(first.isletim, isletimSistemi());
    EXPECT_FALSE(first.isletim.isEmpty());
    EXPECT_EQ(first.durum, "yeni");
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(repo.sonNo(), 1);
    // Counts the stored keys, so adding a field to the map or dropping one has to be reflected
    // here.
    EXPECT_EQ(BoxStore::box("tasarim_notlari").get(first.id).toMap().size(), 15);

    TasarimNotu big;
    // Four digits are a minimum width and not a limit: 1 gives GB-0001, while 10000 keeps all five
    // digits.
    big.no = 10000;
    EXPECT_EQ(big.kod(), "GB-10000");
    // "_" keys are settings, never notes.
    BoxStore::box("tasarim_notlari").put("_tasarim_serit_gizli_gun", "2026-03-05");
    // A value that is not a map is skipped by all(), so one damaged entry does not hide the other
    // notes.
    BoxStore::box("tasarim_notlari").put("bozuk", 7);
    ASSERT_EQ(repo.all().size(), 1);
    EXPECT_EQ(repo.ekranIcin("ana").size(), 1);
    EXPECT_TRUE(repo.ekranIcin("Ana").isEmpty());
}

TEST_F(TasarimNotuTest, RefusesShortTextsAndUnknownTypesWithoutTakingANumber) {
    // The length is taken after trimming: eight characters are typed, but the four that remain are
    // below the minimum of five.
    EXPECT_EQ(refusal([&] { add("  abcd  "); }), "En az 5 karakter yazın.");
    TasarimNotuRepository::Yeni y;
    y.metin = "yeterince uzun";
    y.tur = "istek";
    EXPECT_EQ(refusal([&] { repo.ekle(y); }), "Bilinmeyen tür: istek");
    // Checks come before the number is taken, so a refused note leaves no gap in the numbering.
    EXPECT_EQ(repo.sonNo(), 0);

    // Text that is too long is cut to 2000 characters and not refused, unlike text that is too
    // short.
    const TasarimNotu longOne = add(QString(2500, QChar('x')));
    EXPECT_EQ(longOne.metin.size(), 2000);
    EXPECT_EQ(add("  beş  harf  ").metin, "beş  harf");

    // With the box closed, adding a note fails with a message, while the reading calls answer with
    // defaults: no notes, the strip switched on and not hidden for today.
    BoxStore::box("tasarim_notlari").close();
    EXPECT_EQ(refusal([&] { add("kutu kapalı"); }), "Tasarım notları kutusu açık değil.");
    EXPECT_TRUE(repo.all().isEmpty());
    EXPECT_TRUE(repo.seritAcik());
    EXPECT_FALSE(repo.bugunGizli());
}

TEST_F(TasarimNotuTest, AFailedNoteWriteLeavesAGapAndAFailedScreenshotOnlyDropsThePicture) {
    // Keys starting with "_" are let through, so the note itself fails while the settings beside
    // it can still be written. The number was already taken by then: sonNo() gives 1 with no note
    // stored.
    TasarimNotuRepository::setWriteCheckForTests([](const QString& box, const QString& key) {
        if (box == "tasarim_notlari" && !key.startsWith('_')) throw std::runtime_error("disk dolu");
    });
    EXPECT_EQ(refusal([&] { add("yazılamayan not"); }), "disk dolu");
    EXPECT_EQ(repo.sonNo(), 1);
    TasarimNotuRepository::setWriteCheckForTests([](const QString& box, const QString&) {
        if (box == "tasarim_goruntuleri") throw std::runtime_error("görüntü yazılamadı");
    });
    const TasarimNotu second = add("görüntüsü kalan not", "ana", QByteArray("png"));
    // Number 1 is not handed out again after the failure, so a code cannot come to mean two
    // different notes.
    EXPECT_EQ(second.kod(), "GB-0002");
    EXPECT_FALSE(second.goruntuVar);
    EXPECT_TRUE(repo.byId(second.id));

    TasarimNotuRepository::setWriteCheckForTests({});
    // An empty byte array is treated like no picture at all, although the optional holds a value.
    EXPECT_FALSE(add("boş görüntü baytları", "ana", QByteArray()).goruntuVar);
    const TasarimNotu withShot = add("görüntülü not", "ana", QByteArray("\x89PNG"));
    EXPECT_TRUE(withShot.goruntuVar);
    // The picture lies in a box of its own under the id of its note.
    EXPECT_EQ(BoxStore::lazyBox("tasarim_goruntuleri").get(withShot.id).toByteArray(), QByteArray("\x89PNG"));
}

TEST_F(TasarimNotuTest, StatusUpdatesFollowTheVersionRules) {
    const TasarimNotu n = add("durum değişecek");
    repo.durumGuncelle(n.id, "yapildi", QString("1.50.0"));
    EXPECT_EQ(repo.byId(n.id)->yapildiSurum, "1.50.0");
    // Without a version the earlier one stays, so adding a reply to a finished note does not lose
    // it.
    repo.durumGuncelle(n.id, "yapildi", std::nullopt, std::optional<QString>("  Düzeldi  "));
    EXPECT_EQ(repo.byId(n.id)->yapildiSurum, "1.50.0");
    EXPECT_EQ(repo.byId(n.id)->yanit, "Düzeldi");
    // Leaving "yapildi" clears the version even though one is passed, since it belongs to that
    // status alone. The reply was not passed and therefore stays.
    repo.durumGuncelle(n.id, "inceleniyor", QString("1.51.0"));
    EXPECT_FALSE(repo.byId(n.id)->yapildiSurum);
    EXPECT_EQ(repo.byId(n.id)->yanit, "Düzeldi");
    // A blank reply removes the stored one, whereas passing none leaves it as it is.
    repo.durumGuncelle(n.id, "yapilmadi", std::nullopt, std::optional<QString>("   "));
    EXPECT_FALSE(repo.byId(n.id)->yanit);
    EXPECT_EQ(refusal([&] { repo.durumGuncelle(n.id, "bitti", std::nullopt); }), "Bilinmeyen durum: bitti");
    // The id is looked up before the status is checked: the same unknown status that throws above
    // is ignored here.
    EXPECT_NO_THROW(repo.durumGuncelle("yok", "bitti", std::nullopt));
}

TEST_F(TasarimNotuTest, ReleaseNotesCloseOnlyOpenNotesOfOlderVersions) {
    // The four notes cover the cases: "a" and "d" are open and older than 1.51.0, "b" comes from
    // the current version, and "c" is already settled. The text below mentions all four numbers,
    // yet just "a" and "d" may close.
    putRaw("a", 1, "1.50.3");
    putRaw("b", 2, "1.51.0");
    putRaw("c", 3, "1.50.3", "yapilmadi");
    putRaw("d", 12345, "1.49");
    const QStringList closed =
        repo.surumNotlariylaIsaretle({"Liste sıralaması düzeldi (GB-0001, GB-0002).", "GB-0003 ve GB-00001",
                                      "GB-12345 kapandı", "xGB-0002"});
    // The higher number comes first, although GB-0001 is mentioned earlier in the text.
    EXPECT_EQ(closed, QStringList({"GB-12345", "GB-0001"}));
    EXPECT_EQ(repo.byId("a")->durum, "yapildi");
    // The version recorded is the one that is running, not the one the note was written under.
    EXPECT_EQ(repo.byId("a")->yapildiSurum, "1.51.0");
    EXPECT_EQ(repo.byId("b")->durum, "yeni");
    EXPECT_EQ(repo.byId("c")->durum, "yapilmadi");
    EXPECT_TRUE(repo.surumNotlariylaIsaretle({"GB-00002 yok"}).isEmpty());

    // Three numeric parts are compared from the left and missing parts count as zero. So 1.50.9 is
    // below 1.51.0 because 50 < 51 decides before the 9 is looked at, and a fourth part such as .7
    // has no effect.
    EXPECT_LT(surumKarsilastir("", "1.51.0"), 0);
    EXPECT_LT(surumKarsilastir("1.50.9", "1.51.0"), 0);
    EXPECT_EQ(surumKarsilastir("1.51", "1.51.0"), 0);
    EXPECT_EQ(surumKarsilastir("1.51.0.7", "1.51.0"), 0);
    EXPECT_GT(surumKarsilastir("2.0.x", "1.51.0"), 0);
}

TEST_F(TasarimNotuTest, TaskLinesFollowTheExampleAndKeepTheBudget) {
    TasarimNotu n;
    n.no = 7;
    n.tur = "hata";
    n.ekran = "Ana Sayfa";
    // The line break and the double blank must each become one space, because the result has to
    // stay on a single line of the task list.
    n.metin = "Liste\nboş  görünüyor";
    n.isletim = "Windows";
    n.createdAt = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    EXPECT_EQ(tasarimNotuSatiri(n),
              "- [ ] **GB-0007 · Hata · Ana Sayfa** — «Liste boş görünüyor» (Windows, 05.03.2026).");

    n.metin = QString(1000, QChar('a'));
    n.kullanici = "Ecz. Ayşe";
    // The note text is what gets shortened. The closing part with user, system and date stays
    // whole, as the next check shows.
    const QString line = tasarimNotuSatiri(n);
    EXPECT_EQ(line.size(), 326);
    EXPECT_TRUE(line.endsWith("…» (Ecz. Ayşe, Windows, 05.03.2026).")) << line.toStdString();

    // Now the screen name alone is longer than the budget, so shortening the note text cannot help
    // and the line as a whole must still end at 326 characters.
    n.ekran = QString(400, QChar('E'));
    n.metin = "«alıntı»";
    const QString overflow = tasarimNotuSatiri(n);
    EXPECT_EQ(overflow.size(), 326);
    EXPECT_TRUE(overflow.startsWith("- [ ] **GB-0007 · Hata · EEE"));
}

TEST_F(TasarimNotuTest, HiddenTodayEndsWithTheDay) {
    EXPECT_TRUE(repo.seritAcik());
    repo.bugunGizle();
    EXPECT_TRUE(repo.bugunGizli());
    // Little more than ten hours have passed since 14:00, yet the strip is back: hiding is tied to
    // the calendar date, not to 24 hours.
    Clock::setNow(QDateTime(QDate(2026, 3, 6), QTime(0, 1)));
    EXPECT_FALSE(repo.bugunGizli());
    // This switch is separate from hiding for a day. Writing it straight into the box takes effect
    // at once, so seritAcik() reads the stored value on each call.
    BoxStore::box("tasarim_notlari").put("_tasarim_serit_acik", false);
    EXPECT_FALSE(repo.seritAcik());
}
