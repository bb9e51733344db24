/*
 * Tests the reminder list, the agenda screen with its bell, and the payment day settings over
 * boxes in a temporary directory, with the clock pinned. Records go into the boxes as raw maps or
 * through repositories, and the screens turn them into reminders whose ids name the cards. The
 * start of an id decides which module screen a tap opens, and coming back from it refreshes the
 * screen below. Records are therefore written before open(), or followed by reload() or by a
 * return from a pushed screen.
 */
#include "reminders/ui/reminders_screen.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QTemporaryDir>
#include <QToolButton>

#include "accounts/user_access.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/record_fields.h"
#include "finance/ui/credit_card_list_screen.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "pharmacy/ui/pharmacy_analysis_screen.h"
#include "reminders/special_day_repository.h"
#include "reminders/ui/appointment_list_screen.h"
#include "reminders/ui/hatirlatma_listem_screen.h"
#include "reminders/ui/payment_reminder_settings_screen.h"
#include "support/davo_test.h"
#include "support/ui_test_helpers.h"
#include "utils/clock.h"
#include "utils/platform/desktop_notifier.h"

using namespace davo;
using namespace davo::test;

namespace {

const QDateTime kNow(QDate(2025, 6, 23), QTime(10, 0));

// The raw maps hold dates as text, so each date goes through this before it is put in a box.
QString iso(const QDateTime& t) {
    return record_fields::isoText(t);
}

struct ReminderScreensTest : DavoTest {
    QTemporaryDir dir;
    std::unique_ptr<ScreenHarness> harness;
    std::shared_ptr<RecordingDesktopNotifier> notifier = std::make_shared<RecordingDesktopNotifier>();

    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        // Every register's box, so that each reminder source finds its own.
        for (const QString& box : personalBoxNames()) BoxStore::openBox(box);
        // In place before a screen opens, because opening the reminder list starts a resync; the
        // recorder counts it in replaceCount.
        DesktopNotifier::setInstance(notifier);
        Clock::setNow(kNow);
    }
    void TearDown() override {
        harness.reset();
        DavoTest::TearDown();
    }
    // Returns the caller's own screen type. Each call makes a new harness, so a second open() in
    // one test ends the first one.
    template <typename T>
    T* open(T* screen) {
        harness = std::make_unique<ScreenHarness>(QSize(900, 900));
        return harness->push(screen);
    }
    // The id serves as the box key and is also written into the map, so the two agree. Putting the
    // same id again replaces the record.
    static void put(const QString& box, const QString& id, QVariantMap map) {
        map.insert("id", id);
        BoxStore::box(box).put(id, map);
    }
    // Around 23 June this gives two overdue records (21 and 22 June), one for today and one five
    // days ahead. The traffic insurance, sixty days off, is too far away for a reminder, so the
    // upcoming count stays at 1.
    void seed() {
        put("be_insurance_records", "s1",
            {{"companyName", "Anadolu"}, {"dueDate", iso(kNow.addDays(-2))}, {"isPaid", false}});
        put("be_official_documents", "R",
            {{"documentName", "Ruhsat"}, {"validUntil", iso(kNow.addDays(-1))}});
        put("be_fire_extinguishers", "y", {{"location", "Depo"}, {"expiryDate", iso(kNow.addDays(5))}});
        put("be_vehicles", "V",
            {{"plate", "34 ABC 12"},
             {"inspectionEnd", iso(kNow)},
             {"trafficInsuranceEnd", iso(kNow.addDays(60))}});
    }
    int depth() const { return harness->navigator()->depth(); }
};

}  // namespace

TEST_F(ReminderScreensTest, NoRemindersSaysAllIsWell) {
    auto* screen = open(new RemindersScreen);
    EXPECT_EQ(findByKey<QLabel>(screen, "reminders-empty")->text(), "Aktif hatırlatma yok. Her şey yolunda!");
    // Empty sections are not built at all: the lookup gives null, not a hidden label.
    for (const char* key : {"bolum-geciken", "bolum-bugun", "bolum-yaklasan"})
        EXPECT_FALSE(findByKey<QLabel>(screen, key));
}

TEST_F(ReminderScreensTest, SectionsWithCountsAndOnlyTheFilledOnes) {
    put("be_fire_extinguishers", "y", {{"location", "Depo"}, {"expiryDate", iso(kNow.addDays(5))}});
    auto* screen = open(new RemindersScreen);
    EXPECT_EQ(findByKey<QLabel>(screen, "bolum-yaklasan")->text(), "Yaklaşan (1)");
    EXPECT_FALSE(findByKey<QLabel>(screen, "bolum-geciken"));
    EXPECT_FALSE(findByKey<QLabel>(screen, "bolum-bugun"));

    // Writes the extinguisher under the same id y as above, so it replaces that record and the
    // upcoming section still counts 1.
    seed();
    screen->reload();
    EXPECT_EQ(findByKey<QLabel>(screen, "bolum-geciken")->text(), "Geciken (2)");
    EXPECT_EQ(findByKey<QLabel>(screen, "bolum-bugun")->text(), "Bugün (1)");
    EXPECT_EQ(findByKey<QLabel>(screen, "bolum-yaklasan")->text(), "Yaklaşan (1)");
    // The name is built in layers: hatirlatma- before the reminder id, which is itself yangin_
    // before the record id y.
    QWidget* card = findByKey(screen, "hatirlatma-yangin_y");
    ASSERT_TRUE(card);
    EXPECT_EQ(findByKey<QLabel>(card, "hatirlatma-metni")->text(),
              "Depo bölümündeki yangın tüpünün bakım zamanı geldi.\nYangın Tüpü Geçerlilik Takibi");
}

TEST_F(ReminderScreensTest, TapsOpenTheirModuleOrNothingAndTheListReloadsOnReturn) {
    seed();
    // Written before the screen opens, since the resync counted below belongs to the opening.
    BoxStore::box("be_settings").put("push_notifications_enabled", true);
    auto* screen = open(new RemindersScreen);
    ScreenHarness::settle();
    EXPECT_EQ(notifier->replaceCount, 1);  // each opening starts a resync
    // Later depths are compared with this one, so the test does not depend on how many screens the
    // harness starts with.
    const int base = depth();

    // These two kinds have no module screen, so a tap leaves the depth as it was.
    for (const char* id : {"hatirlatma-sigorta_s1", "hatirlatma-belge_R"}) {
        click(screen, id);
        ScreenHarness::settle();
        EXPECT_EQ(depth(), base) << id;
    }
    // Entries made by hand reach openModule() for kinds that seed() has no card for; only the id
    // is filled in.
    ReminderEntry tax;
    tax.id = "vergi_x";
    screen->openModule(tax);
    EXPECT_EQ(depth(), base);

    ReminderEntry stale;
    stale.id = "eczane_veri";
    screen->openModule(stale);
    ScreenHarness::settle();
    EXPECT_EQ(depth(), base + 1);
    EXPECT_TRUE(qobject_cast<PharmacyAnalysisScreen*>(harness->navigator()->top()));
    harness->navigator()->pop();
    ScreenHarness::settle();

    // This id also names the date concerned, after the prefix and the record id V, as one vehicle
    // can have several dates running out.
    click(screen, "hatirlatma-arac_V_muayene");
    ScreenHarness::settle();
    ASSERT_EQ(depth(), base + 1);
    // Renewed while the register was open: gone once the list is back.
    put("be_vehicles", "V",
        {{"plate", "34 ABC 12"},
         {"inspectionEnd", iso(kNow.addDays(365))},
         {"trafficInsuranceEnd", iso(kNow.addDays(60))}});
    // Nothing calls reload() here: the return itself has to refresh the list.
    harness->navigator()->pop();
    ScreenHarness::settle();
    EXPECT_FALSE(findByKey(screen, "hatirlatma-arac_V_muayene"));
    // The vehicle was the only entry for today, so the section's heading goes with it.
    EXPECT_FALSE(findByKey(screen, "bolum-bugun"));
    EXPECT_EQ(notifier->replaceCount, 1);  // no resync on return
}

TEST_F(ReminderScreensTest, ModuleScreensByPrefix) {
    struct Case {
        const char* id;
        const char* screenClass;
    };
    // The prefix decides, whatever follows it: kira_1_bitis and arac_1_kasko carry a suffix and
    // still find their list. A null class stands for kinds without a screen.
    const Case cases[] = {
        {"cek_senet_1", "davo::FinancialDocumentsScreen"},
        {"terazi_1", "davo::ScaleCalibrationListScreen"},
        {"yangin_1", "davo::FireExtinguisherListScreen"},
        {"kira_1_bitis", "davo::LeaseContractListScreen"},
        {"izin_1", "davo::LeaveRecordListScreen"},
        {"arac_1_kasko", "davo::VehicleListScreen"},
        {"kkart_1", "davo::CreditCardListScreen"},
        {"bkredi_1", "davo::LoanListScreen"},
        {"doktor_1", "davo::AppointmentListScreen"},
        {"dogumgunu_1", "davo::SpecialDayListScreen"},
        {"eczane_veri", "davo::PharmacyAnalysisScreen"},
        {"sigorta_1", nullptr},
        {"belge_1", nullptr},
        {"vergi_1", nullptr},
    };
    for (const Case& c : cases) {
        // The screen is never pushed, so nothing else would delete it; the pointer does so at the
        // end of each round.
        std::unique_ptr<QWidget> screen(RemindersScreen::moduleScreenFor(c.id));
        if (!c.screenClass) {
            EXPECT_FALSE(screen) << c.id;
        } else {
            // A missing screen is compared as an empty name, which fails with the id in the
            // message instead of crashing.
            EXPECT_STREQ(screen ? screen->metaObject()->className() : "", c.screenClass) << c.id;
        }
    }
}

TEST_F(ReminderScreensTest, AgendaCountsItsFeaturesAndTheBellSumsThem) {
    auto* screen = open(new HatirlatmaListemScreen);
    EXPECT_TRUE(findByKey(screen, "ozellik-randevu-ok"));
    EXPECT_TRUE(findByKey(screen, "ozellik-ozelgun-ok"));
    EXPECT_FALSE(findByKey<QLabel>(screen, "zil-rozet")->isVisibleTo(screen));

    // Hidden from the home panel, still counted; a cheque belongs to no feature.
    const DoctorAppointment d = DoctorAppointmentRepository().add(kNow.addSecs(5 * 3600), "Şehir Hastanesi");
    DashboardVisibilityRepository().setHidden(d.reminderId(), true);
    // The year of birth does not matter: 25 June comes two days after the pinned date, so the
    // birthday counts.
    BirthdayRepository().add(QDateTime(QDate(1990, 6, 25), QTime()), "Ali Veli");
    put("be_insurance_records", "s1",
        {{"companyName", "Anadolu"}, {"dueDate", iso(kNow)}, {"isPaid", false}});
    screen->reload();
    EXPECT_EQ(screen->counts().value("Randevularım"), 1);
    EXPECT_EQ(screen->counts().value("Özel Günler"), 1);
    EXPECT_EQ(findByKey<QLabel>(screen, "ozellik-randevu-sayi")->text(), "1");
    auto* bell = findByKey<QLabel>(screen, "zil-rozet");
    EXPECT_TRUE(bell->isVisibleTo(screen));
    // One appointment and one birthday. The insurance due today would make it 3 if the bell
    // counted all reminders.
    EXPECT_EQ(bell->text(), "2");
    EXPECT_EQ(findByKey<QToolButton>(screen, "hatirlatmalar-zil")->toolTip(), "Hatırlatmalar");

    // Deleted inside the appointment list: the count follows on return.
    click(screen, "ozellik-randevu");
    ScreenHarness::settle();
    ASSERT_TRUE(qobject_cast<AppointmentListScreen*>(harness->navigator()->top()));
    // Deleted behind the open list, so only the return to the agenda can bring the count down,
    // leaving the birthday alone.
    DoctorAppointmentRepository().remove(d.id);
    harness->navigator()->pop();
    ScreenHarness::settle();
    EXPECT_EQ(screen->counts().value("Randevularım"), 0);
    // The label fetched before the return is read again, so the agenda has to update it in place
    // and not build a new one.
    EXPECT_EQ(bell->text(), "1");

    click(screen, "hatirlatmalar-zil");
    ScreenHarness::settle();
    EXPECT_TRUE(qobject_cast<RemindersScreen*>(harness->navigator()->top()));

    const QList<AracMaddesi> entries = ozelGunRandevuMaddeleri();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].title, "Randevularım");
    EXPECT_EQ(entries[1].title, "Özel Günler");
}

TEST_F(ReminderScreensTest, PaymentDaysAreStoredOnEachTick) {
    PaymentSettingsRepository repo;
    auto* card = open(new CreditCardListScreen);
    click(card, "hatirlatma-ayarlari");
    ScreenHarness::settle();
    auto* screen = qobject_cast<PaymentReminderSettingsScreen*>(harness->navigator()->top());
    ASSERT_TRUE(screen);
    struct Row {
        const char* key;
        const char* label;
        bool ticked;
    };
    // Nothing has been stored yet, so the ticks show the default days 3, 2, 1 and 0.
    for (const Row& r : {Row{"gun-7", "7 gün kala", false}, Row{"gun-5", "5 gün kala", false},
                         Row{"gun-3", "3 gün kala", true}, Row{"gun-2", "2 gün kala", true},
                         Row{"gun-1", "1 gün kala", true}, Row{"gun-0", "Ödeme günü", true}}) {
        auto* box = findByKey<QCheckBox>(screen, r.key);
        ASSERT_TRUE(box) << r.key;
        EXPECT_EQ(box->text(), r.label);
        EXPECT_EQ(box->isChecked(), r.ticked) << r.key;
    }
    // The row's box itself: a click in the middle of a wide row may miss its label.
    const auto tick = [screen](const char* key) { findByKey<QCheckBox>(screen, key)->click(); };
    // The first tick stores the whole list, defaults included, with the largest number first.
    tick("gun-7");
    EXPECT_EQ(BoxStore::box("be_settings").get("payment_reminder_days").toList(),
              (QVariantList{7, 3, 2, 1, 0}));
    // Takes the four defaults off one by one, which leaves 7 alone.
    for (const char* key : {"gun-3", "gun-2", "gun-1", "gun-0"}) tick(key);
    EXPECT_EQ(repo.reminderDays(), QList<int>{7});
    tick("gun-7");
    EXPECT_TRUE(BoxStore::box("be_settings").get("payment_reminder_days").toList().isEmpty());
    // An empty stored list reads as the defaults, not as no days at all, so clearing every box
    // brings 3, 2, 1 and 0 back.
    EXPECT_EQ(repo.reminderDays(), (QList<int>{3, 2, 1, 0}));
}

TEST_F(ReminderScreensTest, Pictures) {
    SKIP_UNLESS_PICTURES();
    seed();
    open(new RemindersScreen);
    test::saveScreenshots(harness->window(), "hatirlatmalar", 700);
    // Replaces the harness, so the first screen's pictures have to be saved before this.
    open(new HatirlatmaListemScreen);
    test::saveScreenshots(harness->window(), "hatirlatma-listem", 700);
}
