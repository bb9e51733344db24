/*
 * Drives the pharmacy data import screen from choosing files to the stored datasets, and checks
 * the ways into it from the reminder card and the empty analysis. Data goes in through the
 * screen's own picks, or straight into the repository where a test needs a starting state. Reading
 * picks can outlast the click, so it is waited for before checks. Results are read by widget key
 * from the screen on top of the navigator, and from the repository. The boxes must be open and the
 * clock set before a screen is built, because its first texts depend on both.
 */
#include "pharmacy/ui/pharmacy_data_import_screen.h"

#include <gtest/gtest.h>

#include <QCalendarWidget>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "accounts/user_access.h"
#include "core/box_store.h"
#include "pharmacy/pharmacy_analysis_load.h"
#include "pharmacy/pharmacy_data_reminder.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "pharmacy/pharmacy_export_reader.h"
#include "pharmacy/pharmacy_import_job.h"
#include "pharmacy/ui/pharmacy_analysis_screen.h"
#include "pharmacy/ui/pharmacy_data_reminder_card.h"
#include "support/davo_test.h"
#include "support/recording_file_dialogs.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/navigator.h"
#include "utils/clock.h"

using namespace davo;
using namespace davo::test;

namespace {

using K = PharmacyDataKind;

const QString kFixtures = QStringLiteral(DAVO_PHARMACY_FIXTURES);

QString fixture(const QString& name) {
    return kFixtures + u'/' + name;
}

// The harness stays empty until open() or the test itself fills it, so that a test can first store
// data or move the clock and then have the screen built on that state.
struct ImportScreenTest : DavoTest {
    QTemporaryDir dir;
    PharmacyDataRepository repo;
    std::shared_ptr<davo::testing::RecordingFileDialogs> dialogs =
        std::make_shared<davo::testing::RecordingFileDialogs>();
    std::unique_ptr<ScreenHarness> harness;

    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        BoxStore::openBox(PharmacyDataRepository::kBox);
        BoxStore::openBox("be_access").put(UserAccess::featureKey(AppFeature::personal), true);
        // From here on a file choice is answered from the list given to this recorder, which also
        // keeps the title and extensions asked for.
        FileDialogSeam::setInstance(dialogs);
        // Saved datasets carry this day: it shows as 10.06.2025 in a status line, and the age in
        // the reminder is counted from it.
        Clock::setNow(QDateTime(QDate(2025, 6, 10), QTime(10, 0)));
    }
    void TearDown() override {
        // The window goes first, while the dialog recorder and the base fixture that its screens
        // may still use are in place.
        harness.reset();
        FileDialogSeam::setInstance(nullptr);
        DavoTest::TearDown();
    }
    PharmacyDataImportScreen* open() {
        harness = std::make_unique<ScreenHarness>(QSize(900, 1000));
        return harness->push(new PharmacyDataImportScreen);
    }
    // Looked up on each call, so it follows the navigator. The result is null once another kind of
    // screen is on top, which is why the tests that leave the import use the navigator directly.
    PharmacyDataImportScreen* screen() const {
        return qobject_cast<PharmacyDataImportScreen*>(harness->navigator()->top());
    }
    // A missing label gives an empty string, so a comparison with the expected text fails as a
    // normal check instead of crashing on a null pointer.
    QString text(const QString& key) const {
        auto* l = findByKey<QLabel>(harness->navigator()->top(), key);
        return l ? l->text() : QString();
    }
    QString buttonText(const QString& key) const {
        auto* b = findByKey<QPushButton>(harness->navigator()->top(), key);
        return b ? b->text() : QString();
    }
    // Picks files through the button `key`: the general one, or the button of a single kind. The
    // answer is set before the click because the click is what asks for it. The wait ends when the
    // screen is no longer busy, and the settle afterwards lets the new rows appear. A failed
    // ASSERT here leaves this helper only, not the calling test.
    void choose(const QStringList& files, const QString& key = "pharmacy-import-pick") {
        dialogs->answerOpenMany(files);
        click(screen(), key);
        ASSERT_TRUE(waitFor([this] { return !screen()->busy(); }));
        ScreenHarness::settle();
    }
    // Puts a file into the repository without the screen, through the same table reader and row
    // parser. The dataset is named by the part after the last slash, so
    // `reports/stok_listesi.xlsx` is saved as `stok_listesi.xlsx`. The period is left out for
    // files that do not need one.
    void store(const QString& file, const std::optional<QDateTime>& from = std::nullopt,
               const std::optional<QDateTime>& to = std::nullopt) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        repo.save(parseBotanikRows(readPharmacyTable(f.readAll(), file)), file.section('/', -1), from, to);
    }
    // Writes into the temporary folder and returns the full path. The file is closed when `f` goes
    // out of scope, so its bytes are on disk before the caller hands the path to the screen.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        QFile f(dir.filePath(name));
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return f.fileName();
    }
};

}  // namespace

// With nothing stored the screen starts on the backup source, whose list has ten files. Three of
// them are required and named in the status; a kind such as expiry is marked optional and is not
// named there. The apply button says why it is disabled.
TEST_F(ImportScreenTest, EmptyStoreOpensOnTheBackupWithTheRequiredMissing) {
    open();
    EXPECT_TRUE(screen()->backupSource());
    EXPECT_EQ(text("pharmacy-import-step-2-title"), "Dosyaları seçin  ·  0 / 10 yüklü");
    EXPECT_EQ(text("pharmacy-import-status"),
              "Önce 2. adımda dosya seçin. Gerekli olup eksik kalanlar: Ürünler ve stok, Aylık satış, Alım "
              "faturaları.");
    EXPECT_EQ(text("pharmacy-import-status-purchases"), "eksik · gerekli");
    EXPECT_EQ(text("pharmacy-import-status-expiry"), "eksik · isteğe bağlı");
    EXPECT_EQ(buttonText("pharmacy-import-apply"), "Aktarılacak dosya yok");
    EXPECT_FALSE(findByKey<QPushButton>(screen(), "pharmacy-import-apply")->isEnabled());
}

TEST_F(ImportScreenTest, ExcelDataOpensOnTheReportsAndListsBackupKindsApart) {
    store(fixture("reports/stok_listesi.xlsx"));
    // This report is stored with its period, which becomes part of its key: it is found below as
    // `salesAll|2024-01-01|2024-12-31`, while the stock list without a period is found as plain
    // `stock`.
    store(fixture("reports/satis_tumu.xlsx"), QDateTime(QDate(2024, 1, 1), QTime()),
          QDateTime(QDate(2024, 12, 31), QTime()));
    store(fixture("reports/alim_satirlari.xlsx"));
    open();
    // The stored data decides the source the screen opens on: three Excel reports lead to the
    // reports list, which has eight entries instead of ten.
    EXPECT_FALSE(screen()->backupSource());
    EXPECT_EQ(text("pharmacy-import-step-2-title"), "Dosyaları seçin  ·  3 / 8 yüklü");
    EXPECT_EQ(text("pharmacy-import-status"),
              "Gerekli veriler yüklü. Yenilemek istediğiniz dosyaları 2. adımda seçin.");
    EXPECT_TRUE(text("pharmacy-import-status-salesAll").startsWith("yüklü: "));
    EXPECT_TRUE(text("pharmacy-import-status-salesAll").contains(" · 01.01.2024 – 31.12.2024 · 10.06.2025"));

    // The backup source lists the Excel sales report under the data outside its list.
    click(screen(), "pharmacy-import-source-0");
    ScreenHarness::settle();
    EXPECT_TRUE(screen()->backupSource());
    EXPECT_NE(findByKey<QWidget>(screen(), "pharmacy-import-other-salesAll|2024-01-01|2024-12-31"), nullptr);
    EXPECT_NE(findByKey<QWidget>(screen(), "pharmacy-import-other-stock"), nullptr);
}

TEST_F(ImportScreenTest, FourPicksGiveTwoReadyAndTwoErrorRows) {
    open();
    // A header without rows: the columns are enough to recognise product cards, so the error can
    // name the kind and say that there are no rows. The second file has no known header and gets
    // another error.
    const QString empty =
        writeFile("bos.csv", "barkod;urunadi;firma;uruntip;fiyati;kdv;etkinmad;atc;kategori;stok\n");
    const QString text = writeFile("not.txt.csv", "merhaba\nbu bir rapor değil\n");
    // Inside this test `text` is the path of the second file and hides the method of the same
    // name, hence the `this->text` calls further down.
    choose({empty, text, fixture("backup/urunler.csv"), fixture("backup/alim.csv")});
    ASSERT_EQ(screen()->picks().size(), 4);
    // Four picks, two of them with errors, leave two to transfer. Bad files do not block the good
    // ones.
    EXPECT_EQ(buttonText("pharmacy-import-apply"), "2 dosyayı aktar");
    EXPECT_EQ(dialogs->requests.last().title, "Listedeki dosyaların hepsini birlikte seçin");
    EXPECT_EQ(dialogs->requests.last().extensions, QStringList({"xls", "xlsx", "csv"}));
    auto* first = findByKey<QWidget>(screen(), "pharmacy-import-error-0");
    auto* second = findByKey<QWidget>(screen(), "pharmacy-import-error-1");
    ASSERT_TRUE(first && second);
    EXPECT_EQ(findByKey<QWidget>(screen(), "pharmacy-import-error-2"), nullptr);
    EXPECT_EQ(screen()->picks()[0].error, "Dosya tanındı (Ürün kartları) ama içinde satır yok.");
    EXPECT_FALSE(screen()->picks()[1].error->isEmpty());
    EXPECT_TRUE(this->text("pharmacy-import-status-products").startsWith("seçildi: urunler.csv · "));
    // Monthly sales are still missing.
    EXPECT_EQ(this->text("pharmacy-import-status"),
              "Seçmediğiniz gerekli veriler: Aylık satış. Aktarabilirsiniz; ilgili tablolar eksik kalır.");
}

TEST_F(ImportScreenTest, ARowPickReplacesOnlyItsKind) {
    open();
    choose({fixture("backup/urunler.csv"), fixture("backup/satis_aylik.csv"), fixture("backup/alim.csv")});
    // This button belongs to the monthly sales row, so the earlier monthly sales pick goes while
    // the products and purchases stay. The new pick is added at the end, which gives the order
    // checked below.
    choose({fixture("sample_pharmacy/satis_aylik.csv")}, "pharmacy-import-need-salesMonthly");
    EXPECT_EQ(dialogs->requests.last().title, "satis_aylik.csv dosyasını seçin");
    QStringList names;
    // A pick that is not ready would show up with an exclamation mark, so one comparison covers
    // names, order and readiness.
    for (const PharmacyPick& p : screen()->picks()) names << p.name + (p.ready() ? "" : "!");
    EXPECT_EQ(names, QStringList({"urunler.csv", "alim.csv", "satis_aylik.csv"}));
    EXPECT_GT(screen()->picks()[2].parsed->rowCount(), 200);  // the sample pharmacy's, not the small one

    // The same kind twice in one choice: the earlier is set aside with a reason, the later counts.
    choose({fixture("backup/urunler.csv"), fixture("sample_pharmacy/urunler.csv")});
    // The general button starts the list afresh: the three earlier picks are gone and just the two
    // product files remain. One of them is set aside, so one is left to transfer.
    ASSERT_EQ(screen()->picks().size(), 2);
    EXPECT_EQ(screen()->picks()[0].error, "Aynı türden daha sonra seçilen dosya bunun yerine aktarılacak.");
    EXPECT_EQ(buttonText("pharmacy-import-apply"), "1 dosyayı aktar");
    EXPECT_TRUE(text("pharmacy-import-status-products").startsWith("seçildi: urunler.csv · 200 satır"));
}

TEST_F(ImportScreenTest, AnEndBeforeTheStartIsRefused) {
    open();
    click(screen(), "pharmacy-import-source-1");
    ScreenHarness::settle();
    choose({fixture("reports/satis_receteli.xlsx")});
    ASSERT_NE(findByKey<QWidget>(screen(), "pharmacy-import-from"), nullptr);
    // Builds the answer to one date dialog: select the day in its calendar, then accept. The date
    // is copied into the inner function because that runs later, when the dialog is open.
    auto setDate = [](const QDate& date) {
        return [date](QDialog& d) {
            d.findChild<QCalendarWidget*>("date-picker-calendar")->setSelectedDate(date);
            d.accept();
        };
    };
    {
        DialogScript script;
        // The answers are used in the order the dialogs open: 1 March for the start, then 1
        // February for the end. The screen accepts both dates as they are; the order is checked at
        // the transfer.
        script.then(setDate(QDate(2025, 3, 1))).then(setDate(QDate(2025, 2, 1)));
        click(screen(), "pharmacy-import-from");
        click(screen(), "pharmacy-import-to");
        EXPECT_EQ(script.answered(), 2);
    }
    ScreenHarness::settle();
    EXPECT_EQ(buttonText("pharmacy-import-from"), "Başlangıç: 01.03.2025");
    EXPECT_EQ(buttonText("pharmacy-import-to"), "Bitiş: 01.02.2025");
    // The change counter is compared as well as the datasets, so that a refused transfer is shown
    // to have neither stored nor announced anything. The pick stays for a corrected try.
    const int before = PharmacyDataRepository::changes().value();
    click(screen(), "pharmacy-import-apply");
    EXPECT_EQ(harness->snackTexts().value(0), "Dönem bitişi başlangıçtan önce olamaz.");
    EXPECT_TRUE(repo.datasets().isEmpty());
    EXPECT_EQ(PharmacyDataRepository::changes().value(), before);
    EXPECT_EQ(screen()->picks().size(), 1);
}

TEST_F(ImportScreenTest, TransferReportsTheCountAndReturnsToTheAnalysis) {
    harness = std::make_unique<ScreenHarness>(QSize(900, 1000));
    // Pushed through the navigator rather than with open(), because the future it returns carries
    // the screen's result: true once the screen is left by its back button after a transfer.
    QFuture<QVariant> route = harness->navigator()->push(new PharmacyDataImportScreen);
    ScreenHarness::settle();
    choose({fixture("backup/urunler.csv"), fixture("backup/satis_aylik.csv"), fixture("backup/alim.csv")});
    click(screen(), "pharmacy-import-apply");
    ScreenHarness::settle();
    EXPECT_EQ(text("pharmacy-import-status"),
              "3 dosya aktarıldı. Gerekli veriler tamam; analize dönebilirsiniz.");
    // Transferred files leave the pick list and count as stored instead, so the title moves from 0
    // to 3 of 10.
    EXPECT_TRUE(screen()->picks().isEmpty());
    EXPECT_EQ(repo.datasets().size(), 3);
    EXPECT_EQ(text("pharmacy-import-step-2-title"), "Dosyaları seçin  ·  3 / 10 yüklü");
    click(screen(), "pharmacy-import-back");
    ASSERT_TRUE(waitFor([&] { return route.isFinished(); }));
    EXPECT_EQ(route.result(), QVariant(true));
}

// The transfer runs beside the window: the screen can be left while it goes on, and the window's
// snack bar tells when it is done.
TEST_F(ImportScreenTest, TransferGoesOnWhenTheScreenIsLeft) {
    // With this set to 1 the transfer is still running when the click returns, which the two
    // checks after it and the early leaving depend on.
    setPharmacyWorkerRowsForTests(1);
    harness = std::make_unique<ScreenHarness>(QSize(900, 1000));
    // A plain widget beneath the import screen gives the navigator something to return to, and
    // comparing with it tells that the import screen has gone.
    auto* below = harness->push(new QWidget);
    harness->navigator()->push(new PharmacyDataImportScreen);
    ScreenHarness::settle();
    choose({fixture("backup/urunler.csv"), fixture("backup/satis_aylik.csv"), fixture("backup/alim.csv")});
    bool kept = false;
    // Ties the connection to this test: when it is destroyed, before `kept`, the slot that writes
    // to `kept` is disconnected. The connection is made before the click so that the signal cannot
    // be missed.
    QObject context;
    QObject::connect(&PharmacyImportJob::instance(), &PharmacyImportJob::figuresKept, &context,
                     [&] { kept = true; });
    click(screen(), "pharmacy-import-apply");
    EXPECT_TRUE(screen()->busy());
    EXPECT_TRUE(PharmacyImportJob::instance().running());
    click(screen(), "app-bar-back");
    ASSERT_TRUE(waitFor([&] { return harness->navigator()->top() == below; }));
    // The screen has been left by now, so the end of the transfer is learned from the job's own
    // signal.
    ASSERT_TRUE(waitFor([&] { return kept; }));
    ScreenHarness::settle();
    EXPECT_EQ(repo.datasets().size(), 3);
    EXPECT_TRUE(harness->snackTexts().contains("3 dosya aktarıldı."));
}

TEST_F(ImportScreenTest, AFailingSaveKeepsTheEarlierFilesAndThePicks) {
    open();
    choose({fixture("backup/urunler.csv"), fixture("backup/alim.csv")});
    // The box goes away once the first file is in.
    QMetaObject::Connection c =
        QObject::connect(&PharmacyDataRepository::changes(), &PharmacyDataChanges::changed,
                         [] { BoxStore::box(PharmacyDataRepository::kBox).close(); });
    click(screen(), "pharmacy-import-apply");
    // The connection has no context object and would outlive the test on the shared changes
    // object, closing the box at later saves too.
    QObject::disconnect(c);
    ScreenHarness::settle();
    ASSERT_EQ(harness->snackTexts().size(), 1);
    EXPECT_TRUE(harness->snackTexts().first().startsWith("Kaydedilemedi: "));
    // Both picks stay, including the one already stored, and no result is set. The box is opened
    // again below to read what was written before the failure: the products, first in the choice.
    EXPECT_EQ(screen()->picks().size(), 2);
    EXPECT_FALSE(screen()->result().has_value());
    EXPECT_FALSE(screen()->busy());
    BoxStore::openBox(PharmacyDataRepository::kBox);
    ASSERT_EQ(repo.datasets().size(), 1);
    EXPECT_EQ(repo.datasets().first().kind, K::Products);
}

TEST_F(ImportScreenTest, DeletingAsksFirst) {
    store(fixture("backup/alim.csv"));
    open();
    {
        DialogScript script;
        QString body;
        // Collects the texts of the dialog while it is open, since they cannot be read once it has
        // closed, and then cancels. The data must still be there after that.
        script.then([&](QDialog& d) {
            for (QLabel* l : d.findChildren<QLabel*>()) body += l->text() + u'\n';
            DialogScript::pressButton(d, "pharmacy-import-delete-cancel");
        });
        click(screen(), "pharmacy-import-delete-purchases");
        EXPECT_TRUE(body.contains("Veri silinsin mi?"));
        EXPECT_TRUE(body.contains(
            "Alım faturaları verisi silinecek. Dosyayı yeniden yükleyerek geri getirebilirsiniz."));
    }
    EXPECT_EQ(repo.datasets().size(), 1);
    {
        DialogScript script;
        script.press("pharmacy-import-delete-confirm");
        click(screen(), "pharmacy-import-delete-purchases");
    }
    ScreenHarness::settle();
    EXPECT_TRUE(repo.datasets().isEmpty());
    EXPECT_EQ(text("pharmacy-import-status-purchases"), "eksik · gerekli");
}

TEST_F(ImportScreenTest, ReminderCardSnoozesAndOpensTheImport) {
    store(fixture("backup/urunler.csv"));
    // From 10 June to 1 August is 20 + 31 + 1 = 52 days, the number in the text below.
    Clock::setNow(QDateTime(QDate(2025, 8, 1), QTime(9, 0)));
    harness = std::make_unique<ScreenHarness>(QSize(900, 700));
    auto* card = new PharmacyDataReminderCard;
    harness->push(card);
    EXPECT_FALSE(card->isHidden());
    EXPECT_EQ(text("pharmacy-data-reminder-text"),
              "Eczane verisi 52 gün önce yüklendi — yeni Botanik yedeğiyle güncelleyin.");
    click(card, "pharmacy-data-reminder-load");
    ScreenHarness::settle();
    ASSERT_NE(qobject_cast<PharmacyDataImportScreen*>(harness->navigator()->top()), nullptr);
    harness->navigator()->pop();
    ScreenHarness::settle();

    click(card, "pharmacy-data-reminder-snooze");
    ScreenHarness::settle();
    EXPECT_TRUE(card->isHidden());
    // Snoozed on 1 August at 09:00, the card is put off until the start of 1 September, not until
    // the same hour.
    EXPECT_EQ(repo.reminderSnoozedUntil(), QDateTime(QDate(2025, 9, 1), QTime(0, 0)));

    // With a callback the card calls it instead of pushing; the analysis screen passes one.
    Clock::setNow(QDateTime(QDate(2025, 9, 2), QTime(9, 0)));
    int opened = 0;
    auto* own = new PharmacyDataReminderCard(nullptr, [&] { ++opened; });
    harness->push(own);
    click(own, "pharmacy-data-reminder-load");
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(harness->navigator()->top(), own);

    // A failing snooze write keeps the card and says so.
    BoxStore::closeAll();
    BoxOpenOptions readOnly;
    readOnly.readOnlyMessage = QStringLiteral("Kutu salt okunur.");
    BoxStore::openBox(PharmacyDataRepository::kBox, readOnly);
    click(own, "pharmacy-data-reminder-snooze");
    ScreenHarness::settle();
    EXPECT_FALSE(own->isHidden());
    EXPECT_TRUE(harness->snackTexts().last().startsWith("Erteleme kaydedilemedi: "))
        << harness->snackTexts().last().toStdString();
}

TEST_F(ImportScreenTest, EmptyAnalysisOffersTheImport) {
    harness = std::make_unique<ScreenHarness>(QSize(900, 700));
    auto* analysis = harness->push(new PharmacyAnalysisScreen);
    click(analysis, "pharmacy-analysis-load");
    ScreenHarness::settle();
    EXPECT_NE(qobject_cast<PharmacyDataImportScreen*>(harness->navigator()->top()), nullptr);
}

// Pictures for looking at the screen by eye (runs only with DAVO_SCREENSHOTS set to a folder).
TEST_F(ImportScreenTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    const QString folder = pictureFolder();
    // A mixed state for the picture: stored backup and Excel data, then picks that are ready, one
    // without rows, and an Excel file.
    store(fixture("backup/urunler.csv"));
    store(fixture("reports/satis_receteli.xlsx"), QDateTime(QDate(2024, 1, 1), QTime()),
          QDateTime(QDate(2024, 12, 31), QTime()));
    open();
    const QString empty =
        writeFile("bos.csv", "barkod;urunadi;firma;uruntip;fiyati;kdv;etkinmad;atc;kategori;stok\n");
    choose({fixture("backup/satis_aylik.csv"), fixture("backup/alim.csv"), empty,
            fixture("reports/depo_aylik.xlsx")});
    saveScreenshots(harness->window(), "pharmacy-import", 1800);
    // Moves to 83 days after the data was stored, before the analysis is built.
    Clock::setNow(QDateTime(QDate(2025, 9, 1), QTime(9, 0)));
    harness->navigator()->pop();
    auto* analysis = harness->push(new PharmacyAnalysisScreen);
    harness->window()->resize(900, 600);
    ScreenHarness::settle();
    analysis->window()->grab().save(folder + "/pharmacy-analysis-placeholder.png");
}
