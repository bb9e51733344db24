/*
 * Builds the data health screen from figures held in memory, under a clock set to kNow, and reads
 * its labels back by key. A test changes a field of Figures, presses refresh and checks the new
 * verdict, since the screen gets its values through callbacks. The box file is a real one in a
 * temporary folder, because the storage line and the compaction message depend on its size.
 */
#include "app/ui/shell/data_health_screen.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <stdexcept>

#include "core/app_settings.h"
#include "kb/provenance.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "utils/clock.h"

using namespace davo;

namespace {

const QDateTime kNow(QDate(2026, 12, 14), QTime(10, 0));

// The callbacks from sources() capture this, so the object must stay where it is and outlive the
// screen. The tests declare it before the harness, which is therefore destroyed first.
struct Figures {
    QTemporaryDir dir;
    PersonalBoxesReport boxes;
    std::optional<QDateTime> lastBackup;
    int destinations = 1;
    QString compactError;

    QString boxFile() const { return dir.filePath("menu_nodes.murv"); }
    void writeBox(qint64 bytes) const {
        QFile f(boxFile());
        // WriteOnly empties an existing file, so a second call sets a new size and does not
        // append.
        f.open(QIODevice::WriteOnly);
        f.write(QByteArray(bytes, 'x'));
    }

    DataHealthSources sources() {
        DataHealthSources s;
        s.personalBoxes = [this] { return boxes; };
        s.lastBackupAt = [this] { return lastBackup; };
        s.frequencyDays = [] { return 7; };
        s.destinationCount = [this] { return destinations; };
        s.lastAutoError = [] { return std::optional<QString>(); };
        s.lastAutoErrorAt = [] { return std::optional<QDateTime>(); };
        s.backupWarnings = [] { return QStringList(); };
        s.menuFill = [] { return MenuFillFigures{4, 0, {}}; };
        // The same item counts twice, to agree with the 2 that contentCount gives.
        s.provenance = [] {
            ContentItem item;
            item.noteText = QString(250, 'a');
            item.source = "KÜB";
            return countProvenance({item, item});
        };
        s.contentCount = [] { return 2; };
        s.mainBoxPath = [this] { return std::optional<QString>(boxFile()); };
        s.menuRecordCount = [] { return 4; };
        s.corruptCounts = [] { return QMap<QString, int>(); };
        // Compaction leaves a file of 1048576 bytes. A set compactError throws before the write,
        // so a failed run leaves the size as it was.
        s.compactMainBoxes = [this] {
            if (!compactError.isEmpty()) throw std::runtime_error(compactError.toStdString());
            writeBox(1048576);
        };
        return s;
    }
};

QString textOf(const QWidget* root, const QString& key) {
    auto* label = test::findByKey<QLabel>(root, key);
    return label ? label->text() : QString("<none>");
}

}  // namespace

TEST(DataHealthScreen, VerdictCardsAndStorageLine) {
    ScopedClock clock(kNow);
    Figures f;
    f.boxes.encrypted = {"be_notlar", "be_hastalar"};
    // One day before kNow is 13 December at 10:00, well within the 7 days of frequencyDays.
    f.lastBackup = kNow.addDays(-1);
    f.writeBox(3 * 1048576);
    test::ScreenHarness h;
    auto* screen = h.push(new DataHealthScreen(f.sources()));

    EXPECT_EQ(textOf(screen, "saglik-karar"), "Her şey yolunda");
    EXPECT_EQ(textOf(screen, "saglik-son-yedek"), "Son yedek: 13 Aralık 2026 · 10:00");
    for (int i = 0; i < 6; ++i)
        EXPECT_NE(test::findByKey(screen, QString("saglik-kontrol-%1").arg(i)), nullptr);
    // The key "saglik-durum" is used in more than one card, so the search starts at the card and
    // not at the screen.
    auto* encryption = test::findByKey(screen, "saglik-kontrol-2");
    EXPECT_EQ(textOf(encryption, "saglik-durum"), "2 kutu şifreli");

    // The size arrives after the screen has been built, so the storage card is looked up only once
    // the line has a value.
    ASSERT_TRUE(test::waitFor([&] { return screen->storageLine().has_value(); }));
    auto* storage = test::findByKey(screen, "saglik-boyut");
    ASSERT_NE(storage, nullptr);
    EXPECT_EQ(textOf(storage, "saglik-durum"), "3 MB");
    EXPECT_TRUE(textOf(storage, "saglik-ayrinti").startsWith("2 içerik, 4 menü."));
    EXPECT_EQ(test::findByKey(screen, "saglik-yenile")->toolTip(), "Yeniden denetle");
}

TEST(DataHealthScreen, RefreshFollowsTheFigures) {
    ScopedClock clock(kNow);
    Figures f;
    f.boxes.encrypted = {"be_notlar"};
    test::ScreenHarness h;
    auto* screen = h.push(new DataHealthScreen(f.sources()));
    // No backup yet: the schedule check is bad.
    EXPECT_EQ(textOf(screen, "saglik-karar"), "Acil ilgi gerekiyor");
    EXPECT_EQ(textOf(screen, "saglik-son-yedek"), "Henüz yedek alınmadı");
    EXPECT_FALSE(screen->storageLine().has_value());  // no box file: nothing to measure

    // A fresh backup lifts the urgent verdict, but having no destination still holds it at the
    // middle level. The click makes the screen ask the callbacks again.
    f.lastBackup = kNow;
    f.destinations = 0;
    test::click(screen, "saglik-yenile");
    EXPECT_EQ(textOf(screen, "saglik-karar"), "Bakılması gereken noktalar var");
    EXPECT_EQ(textOf(test::findByKey(screen, "saglik-kontrol-0"), "saglik-durum"), "konum yok");

    f.boxes = PersonalBoxesReport();
    f.destinations = 1;
    test::click(screen, "saglik-yenile");
    EXPECT_EQ(screen->report().overall, HealthLevel::ok);  // encryption unknown, the rest fine
}

TEST(DataHealthScreen, CompactionReportsTheSavedSpace) {
    ScopedClock clock(kNow);
    Figures f;
    f.writeBox(3 * 1048576);
    test::ScreenHarness h;
    auto* screen = h.push(new DataHealthScreen(f.sources()));
    auto* button = test::findByKey<QPushButton>(screen, "saglik-sikistir");
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), "Veritabanını sıkıştır");
    test::click(screen, "saglik-sikistir");
    EXPECT_EQ(button->text(), "Sıkıştırılıyor…");
    EXPECT_FALSE(button->isEnabled());
    test::click(screen, "saglik-sikistir");  // disabled: no second run
    ASSERT_TRUE(test::waitFor([&] { return !screen->isBusy(); }));
    // 3 MB before less 1 MB after gives 2.0 MB. The single message also shows that the second
    // click started nothing.
    EXPECT_EQ(h.snackTexts(), QStringList({"Sıkıştırıldı: 2.0 MB yer kazanıldı."}));
    EXPECT_EQ(textOf(test::findByKey(screen, "saglik-boyut"), "saglik-durum"), "1 MB");
    EXPECT_TRUE(button->isEnabled());

    // The file already has 1048576 bytes and is written at that size again, so the saving is zero
    // and the other message appears.
    test::click(screen, "saglik-sikistir");
    ASSERT_TRUE(test::waitFor([&] { return h.snackTexts().size() == 2 && !screen->isBusy(); }));
    EXPECT_EQ(h.snackTexts().last(), "Sıkıştırıldı; kazanılacak yer yoktu.");

    // The path in the exception text must be shown with "~", and the button must return to its
    // resting text after a failure too.
    f.compactError = QDir::homePath() + "/Belgeler/menu_nodes.murvc yazılamadı";
    test::click(screen, "saglik-sikistir");
    ASSERT_TRUE(test::waitFor([&] { return h.snackTexts().size() == 3; }));
    EXPECT_EQ(h.snackTexts().last(), "Sıkıştırma yapılamadı: ~/Belgeler/menu_nodes.murvc yazılamadı");
    EXPECT_FALSE(screen->isCompacting());
    EXPECT_EQ(button->text(), "Veritabanını sıkıştır");
}

TEST(DataHealthScreen, TakesTheNewColoursWhenTheThemeChanges) {
    ScopedClock clock(kNow);
    AppSettings& settings = AppSettings::instance();
    // The settings object is shared by the whole test program, so the mode found here is put back
    // at the end.
    const AppSettings::ThemeMode before = settings.themeMode();
    applyAppTheme(Brightness::Light);
    settings.setThemeMode(AppSettings::ThemeMode::Light);
    Figures f;
    f.destinations = 0;  // the schedule check warns
    test::ScreenHarness h;
    auto* screen = h.push(new DataHealthScreen(f.sources()));
    // The theme is swapped before the setting changes, so whatever reacts to the setting already
    // finds the dark colours.
    applyAppTheme(Brightness::Dark);
    settings.setThemeMode(AppSettings::ThemeMode::Dark);
    test::ScreenHarness::settle();
    // Read after the switch, so this is the dark theme's warning colour.
    const QString warn = currentTheme().status.warn.name();
    auto* schedule = test::findByKey(screen, "saglik-kontrol-0");
    EXPECT_TRUE(test::findByKey<QLabel>(schedule, "saglik-durum")->styleSheet().contains(warn));
    applyAppTheme(Brightness::Light);
    settings.setThemeMode(before);
}
