/*
 * Exercises a strip at the bottom of a screen that takes design notes: when it shows, which
 * earlier notes it lists, and how a note is stored with its screenshot. The fixture keeps the
 * notes in a temporary box, pins the clock and hands the strip two callbacks, one naming the
 * screen and one returning a ready PNG. Tests change the box, the clock or the route, let the
 * strip react through refresh() or setRouteName(), and read its labels; the delay before a
 * screenshot is stepped with passTime().
 */
#include "feedback/ui/tasarim_seridi.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "core/box_store.h"
#include "feedback/tasarim_notu.h"
#include "support/davo_test.h"
#include "support/pinned_clock.h"
#include "support/ui_test_helpers.h"
#include "utils/clock.h"

using namespace davo;
using test::findByKey;
using test::ScreenHarness;

namespace {

struct TasarimSeridiTest : DavoTest {
    QTemporaryDir dir;
    std::unique_ptr<ScreenHarness> harness;
    // Counts the calls of the screenshot callback, so a test can tell that no picture was taken at
    // all from one that was taken and dropped.
    int captures = 0;
    QByteArray png;
    // Owned by the host widget it is built on; usable from make() until the harness is reset.
    TasarimSeridi* strip = nullptr;

    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox("tasarim_notlari");
        // The pinned day matters to the "hide today" test, which moves on to 6 March.
        Clock::setNow(QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        harness = std::make_unique<ScreenHarness>();
        QPixmap pixmap(40, 30);
        pixmap.fill(Qt::red);
        // The buffer writes straight into png, which the screenshot callback later returns.
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        pixmap.save(&buffer, "PNG");
    }
    void TearDown() override {
        harness.reset();
        DavoTest::TearDown();
    }
    // Not part of SetUp(), so that a test can close the box or add notes before the strip is built
    // and first reads them.
    TasarimSeridi* make() {
        auto* host = harness->push(new QWidget);
        auto* col = new QVBoxLayout(host);
        col->addStretch(1);
        strip = new TasarimSeridi([] { return QStringLiteral("Ana Sayfa"); },
                                  [this]() -> std::optional<QByteArray> {
                                      ++captures;
                                      return png;
                                  },
                                  host);
        col->addWidget(strip);
        ScreenHarness::settle();
        return strip;
    }
    // Looks inside the strip, so make() must have run. A hidden label reads the same as a missing
    // one.
    QString text(const QString& key) {
        auto* l = findByKey<QLabel>(strip, key);
        return l && !l->isHidden() ? l->text() : QString("<yok>");
    }
    void type(const QString& t) { findByKey<QPlainTextEdit>(strip, "tasarim-metin")->setPlainText(t); }
    // On an empty box the notes get the ids GB-0001, GB-0002 and so on in the order they are
    // added, which the tests rely on to find them.
    void addNotes(int count, const QString& rota) {
        for (int i = 0; i < count; ++i) {
            TasarimNotuRepository::Yeni y;
            y.metin = QString("Not numarası %1").arg(i + 1);
            y.rota = rota;
            y.tur = "degisiklik";
            TasarimNotuRepository::instance().ekle(y);
        }
    }
};

}  // namespace

TEST_F(TasarimSeridiTest, TakesNoSpaceWhenClosedSwitchedOffOrHiddenToday) {
    // The strip must cope with a closed box while it is being built, not only on a later
    // refresh().
    BoxStore::box("tasarim_notlari").close();
    make();
    EXPECT_FALSE(strip->isVisible());

    BoxStore::openBox("tasarim_notlari").put("_tasarim_serit_acik", false);
    strip->refresh();
    EXPECT_FALSE(strip->isVisible());
    // With the key gone the strip shows again, so a missing setting means switched on.
    BoxStore::box("tasarim_notlari").remove("_tasarim_serit_acik");
    strip->refresh();
    EXPECT_TRUE(strip->isVisible());

    test::click(strip, "tasarim-gizle");
    EXPECT_FALSE(strip->isVisible());
    // Only 23 hours after the pinned start, but on the next date: hiding goes by the calendar day,
    // not by a full 24 hours.
    Clock::setNow(QDateTime(QDate(2026, 3, 6), QTime(8, 0)));
    strip->refresh();
    EXPECT_TRUE(strip->isVisible());
}

TEST_F(TasarimSeridiTest, CountsTheNotesOfTheScreenAndShowsTheLastFive) {
    addNotes(7, "ana");
    TasarimNotuRepository::Yeni y;
    // One character longer than the 160 that the list shows, and filed under another route, so it
    // must not count on the home screen.
    y.metin = QString(161, QChar('x'));
    y.rota = "arac:X";
    y.tur = "hata";
    TasarimNotuRepository::instance().ekle(y);
    make();
    // No route has been set yet, and the strip counts the seven notes filed under "ana".
    EXPECT_TRUE(text("tasarim-davet").contains(" · bu ekranda 7 öneri"));
    test::click(strip, "tasarim-yaz");
    EXPECT_EQ(text("tasarim-oneriler-baslik"), "Bu ekranla ilgili öneriler (son 5 / 7):");
    EXPECT_FALSE(text("tasarim-davet").contains("bu ekranda"));
    // Five of seven leaves GB-0003 to GB-0007; GB-0002 is the newest one to drop out.
    EXPECT_NE(findByKey(strip, "tasarim-not-GB-0007"), nullptr);
    EXPECT_NE(findByKey(strip, "tasarim-not-GB-0003"), nullptr);
    EXPECT_EQ(findByKey(strip, "tasarim-not-GB-0002"), nullptr);

    type("yazılan metin");  // the panel stays on the next screen
    strip->setRouteName("arac:X");
    ScreenHarness::settle();
    EXPECT_TRUE(strip->isOpen());
    EXPECT_EQ(text("tasarim-oneriler-baslik"), "Bu ekranla ilgili öneriler:");
    // 161 characters are cut to 160 and an ellipsis. With a single note the heading above carries
    // no "son 5" part.
    EXPECT_TRUE(text("tasarim-not-GB-0008").contains("«" + QString(160, QChar('x')) + "…»"))
        << text("tasarim-not-GB-0008").toStdString();
    // Spaces alone do not count as a draft, so this change of route closes the panel.
    type("   ");
    strip->setRouteName("arac:Y");
    EXPECT_FALSE(strip->isOpen());
}

TEST_F(TasarimSeridiTest, SendsWithCtrlEnterUnderTheHomeRouteWithTheScreenshot) {
    make();
    test::click(strip, "tasarim-yaz");
    test::passTime(TasarimSeridi::kPreviewDelayMs - 1);
    EXPECT_EQ(captures, 0);  // the panel is drawn first, then the screen is taken
    test::passTime(1);
    ASSERT_TRUE(strip->preview().has_value());
    EXPECT_EQ(captures, 1);
    // Five characters as typed but four once trimmed, so the minimum of 5 applies to the trimmed
    // text.
    type("abcd ");
    test::click(strip, "tasarim-gonder");
    EXPECT_EQ(text("tasarim-hata"), "En az 5 karakter yazın.");
    EXPECT_TRUE(TasarimNotuRepository::instance().all().isEmpty());

    test::click(strip, "tasarim-tur-soru");
    type("Bu sayılar nereden geliyor?");
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::ControlModifier);
    // sendEvent() delivers the key at once, so the note can be read on the next line. It does not
    // take ownership, so the event may live on the stack.
    QApplication::sendEvent(findByKey(strip, "tasarim-metin"), &press);
    const QList<TasarimNotu> all = TasarimNotuRepository::instance().all();
    ASSERT_EQ(all.size(), 1);
    EXPECT_EQ(all[0].rota, "ana");
    EXPECT_EQ(all[0].tur, "soru");
    EXPECT_EQ(all[0].ekran, "Ana Sayfa");
    EXPECT_TRUE(all[0].goruntuVar);
    // The first note gets number 1: the refused attempt above used none up.
    EXPECT_EQ(text("tasarim-sonuc"),
              "GB-0001 kaydedildi — bu cihazda; Ayarlar › Tasarım Geri Bildirimleri'nden "
              "görülür ve iş listesine alınır.");
    // The field is emptied after saving, so the same text is not sent twice.
    EXPECT_EQ(findByKey<QPlainTextEdit>(strip, "tasarim-metin")->toPlainText(), "");
}

TEST_F(TasarimSeridiTest, ALateScreenshotIsDroppedAfterSwitchingItOff) {
    make();
    test::click(strip, "tasarim-yaz");
    EXPECT_TRUE(strip->isTaking());
    // The box starts ticked, so this click switches the picture off while the delay is still
    // running. When the time is up, the callback must not be called.
    findByKey<QCheckBox>(strip, "tasarim-goruntu-onay")->click();
    test::passTime(TasarimSeridi::kPreviewDelayMs);
    EXPECT_EQ(captures, 0);
    EXPECT_FALSE(strip->preview());
    type("Görüntüsüz bir not");
    test::click(strip, "tasarim-gonder");
    ASSERT_EQ(TasarimNotuRepository::instance().all().size(), 1);
    EXPECT_FALSE(TasarimNotuRepository::instance().all()[0].goruntuVar);
    // The user chose to send no picture, so the result must not report it as one that went
    // missing.
    EXPECT_FALSE(text("tasarim-sonuc").contains("görüntüsüz kaydedildi"));
}

TEST_F(TasarimSeridiTest, Pictures) {
    // Checks nothing by itself; it writes pictures to look at, and only when they are asked for.
    // Six notes are one more than the list shows.
    SKIP_UNLESS_PICTURES();
    addNotes(6, "ana");
    make();
    test::click(strip, "tasarim-yaz");
    test::passTime(TasarimSeridi::kPreviewDelayMs);
    type("Bu listede en son eklenen en üstte dursun");
    test::saveScreenshots(harness->window(), "tasarim_seridi", 720);
}
