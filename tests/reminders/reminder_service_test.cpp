/*
 * Runs the reminder engine over records stored in real boxes in a temporary directory, with the
 * clock fixed, and compares the entries by id, urgency, text and date. The fixture opens the boxes
 * before a test writes to them. The larger tests then call seedAll, which fills the sources partly
 * with raw maps and partly through repositories that generate ids; those ids are kept under short
 * names so that expected reminder ids can be built. Smaller tests store just the records they
 * need. Changing one seeded date, the fixed clock or a window can shift several expectations at
 * once.
 */
#include "reminders/reminder_service.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "accounts/user_access.h"
#include "business/financial_document.h"
#include "business/fire_extinguisher_repository.h"
#include "business/insurance_repository.h"
#include "business/lease_contract_repository.h"
#include "business/leave_record_repository.h"
#include "business/official_document_repository.h"
#include "business/scale_calibration_repository.h"
#include "business/staff_member.h"
#include "business/tax_deadline_repository.h"
#include "business/vehicle_repository.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "core/record_fields.h"
#include "core/safe_decode.h"
#include "finance/credit_card_repository.h"
#include "finance/loan_repository.h"
#include "pharmacy/parsed_pharmacy_file.h"
#include "pharmacy/pharmacy_data_repository.h"
#include "reminders/appointment_repository.h"
#include "reminders/payment_settings_repository.h"
#include "reminders/special_day_repository.h"
#include "support/davo_test.h"
#include "utils/clock.h"

using namespace davo;

namespace {

// Monday 23 June 2025, 10:00: June has 30 days, so a card due on the 31st falls on the 30th.
const QDateTime kNow(QDate(2025, 6, 23), QTime(10, 0));

QDateTime day(int y, int m, int d, int h = 0, int min = 0) {
    return QDateTime(QDate(y, m, d), QTime(h, min));
}

QString iso(const QDateTime& t) {
    return record_fields::isoText(t);
}

struct ReminderEngineTest : DavoTest {
    QTemporaryDir dir;
    // Appointments, birthdays and special days are entered here too. A name that was not seeded
    // reads as an empty string, leaving the expected id as a bare prefix, so seedAll must run
    // before a lookup.
    QMap<QString, QString> ids;  // cheques and notes get their ids from the register

    void SetUp() override {
        DavoTest::SetUp();
        BoxStore::init(dir.path());
        // Every register's box, so that each reminder source finds its own.
        for (const QString& box : personalBoxNames()) BoxStore::openBox(box);
        BoxStore::openBox(PharmacyDataRepository::kBox);
        BoxStore::openBox("be_access").put(UserAccess::featureKey(AppFeature::personal), true);
        Clock::setNow(kNow);
    }

    // The id is stored both as the box key and inside the map, so an expected id such as
    // "sigorta_s1" fits whichever of the two is read.
    static void put(const QString& box, const QString& id, QVariantMap map) {
        map.insert("id", id);
        BoxStore::box(box).put(id, map);
    }

    // The counterparty is "Depo " plus the short name, which is what the expected subtitles and
    // messages repeat. The id is taken from the record that add returns, not from the draft.
    void paper(const QString& name, FinancialDocType type, const QDateTime& due) {
        FinancialDocumentRepository repo;
        ids[name] =
            repo.add(repo.newDraft(type, std::nullopt, "Depo " + name, due.addDays(-30), due, 100.0, {})).id;
    }

    // The save has to sit between the two clock changes, and the clock must go back or everything
    // after it would run in May. The age is counted in calendar days: from 1 May 12:00 to 23 June
    // 10:00 is two hours short of 53 full days, yet the message says 53. The entry's date is the
    // import moment plus 35 days, 5 June 12:00.
    void importPharmacyData(const QDateTime& at) {
        // Imported at `at`; the engine then runs at the test's fixed moment again.
        Clock::setNow(at);
        ParsedPharmacyFile f;
        f.kind = PharmacyDataKind::Products;
        ProductRow p;
        p.barcode = "P1";
        p.name = "ÖRNEK";
        p.stock = 1.0;
        f.products << p;
        PharmacyDataRepository().save(f, "urunler.csv");
        Clock::setNow(kNow);
    }

    // One record or more of every source, each on or just beyond its window's edge.
    void seedAll() {
        // Cheques raise from three days ahead, so 26 June is in and 27 June is out. Notes are
        // measured against the due date plus three days: 22 June becomes 25 June with 2 days left,
        // 20 June becomes today, and 19 June becomes 22 June, which is overdue.
        paper("c3", FinancialDocType::cek, day(2025, 6, 26));
        paper("c4", FinancialDocType::cek, day(2025, 6, 27));
        paper("n1", FinancialDocType::senet, day(2025, 6, 22));
        paper("n3", FinancialDocType::senet, day(2025, 6, 20));
        paper("n4", FinancialDocType::senet, day(2025, 6, 19));

        // An unpaid policy keeps raising long after its due date, here 40 days. The paid one is
        // due tomorrow, so only its isPaid flag can be what keeps it out.
        put(InsuranceRepository::kBox, "s1",
            {{"type", "eczane"},
             {"companyName", "Anadolu"},
             {"dueDate", iso(day(2025, 5, 14))},
             {"isPaid", false}});
        put(InsuranceRepository::kBox, "s2",
            {{"type", "receteKesinti"},
             {"companyName", "Ak"},
             {"dueDate", iso(day(2025, 6, 23))},
             {"isPaid", false}});
        put(InsuranceRepository::kBox, "paid",
            {{"type", "eczane"}, {"companyName", "X"}, {"dueDate", iso(day(2025, 6, 24))}, {"isPaid", true}});

        // One month after 31 January has no matching day and is held to 28 February, so this scale
        // is overdue. The second one is valid for a year from 10 July 2024 and so has 17 days
        // left.
        put(ScaleCalibrationRepository::kBox, "t1",
            {{"brandModel", "Tartı A"},
             {"lastCalibrationDate", iso(day(2025, 1, 31))},
             {"validityValue", 1},
             {"validityUnit", "ay"}});
        put(ScaleCalibrationRepository::kBox, "t2",
            {{"brandModel", "Tartı B"},
             {"lastCalibrationDate", iso(day(2024, 7, 10))},
             {"validityValue", 1},
             {"validityUnit", "yil"}});

        // 8 July is 15 days ahead and raises; 9 July is 16 days ahead and does not.
        put(FireExtinguisherRepository::kBox, "y15",
            {{"location", "Depo"}, {"expiryDate", iso(day(2025, 7, 8))}});
        put(FireExtinguisherRepository::kBox, "y16",
            {{"location", "Kasa"}, {"expiryDate", iso(day(2025, 7, 9))}});

        // One lease can raise two entries with separate ids. June is its rent increase month,
        // which gives "kira_L" dated to the last day of the month, and the contract end 10 days
        // ahead gives "kira_L_bitis". The second lease has month 9 and no end date, so it raises
        // neither.
        put(LeaseContractRepository::kBox, "L",
            {{"landlordName", "Hasan Bey"},
             {"rentIncreaseMonth", 6},
             {"contractEndDate", iso(day(2025, 7, 3))}});
        put(LeaseContractRepository::kBox, "M", {{"landlordName", "Sevim Hanım"}, {"rentIncreaseMonth", 9}});

        // The reminder is about the return, which is the day after endDate. An end on 22 June
        // means back today; 19 June means back on the 20th, three days ago and still shown; 18
        // June is one day too old; an end today means back tomorrow, which raises nothing yet. The
        // staff id "yok" matches nobody, so that entry uses the word "Personel" as the name.
        BoxStore::box(StaffMember::kBox).put("p1", QVariantMap{{"id", "p1"}, {"fullName", "Ayşe Yılmaz"}});
        put(LeaveRecordRepository::kBox, "i1", {{"staffId", "p1"}, {"endDate", iso(day(2025, 6, 22))}});
        put(LeaveRecordRepository::kBox, "i4", {{"staffId", "yok"}, {"endDate", iso(day(2025, 6, 19))}});
        put(LeaveRecordRepository::kBox, "i5", {{"staffId", "p1"}, {"endDate", iso(day(2025, 6, 18))}});
        put(LeaveRecordRepository::kBox, "i0", {{"staffId", "p1"}, {"endDate", iso(day(2025, 6, 23))}});

        // Each date of a vehicle is judged separately. The inspection ends today and raises, the
        // traffic insurance is 40 days off and does not, and a date with no key, as for "kasko",
        // gives no entry.
        put(VehicleRepository::kBox, "V",
            {{"plate", "34 ABC 12"},
             {"inspectionEnd", iso(day(2025, 6, 23))},
             {"trafficInsuranceEnd", iso(day(2025, 8, 2))}});

        DoctorAppointmentRepository doctor;
        // The wording depends on whole hours left: 2 h 59 min counts as 2 and gets the "2 saatten
        // az" text, while 4 hours gets the "today" text. 23 hours ahead falls on the next day and
        // is still inside the window, 25 hours is outside it, and an appointment one minute ago is
        // dropped.
        const auto d259 = doctor.add(kNow.addSecs(2 * 3600 + 59 * 60), "Şehir Hastanesi", "", "Kardiyoloji");
        const auto d4 = doctor.add(kNow.addSecs(4 * 3600), "Devlet Hastanesi", "", "", QString("Annem"));
        const auto d23 = doctor.add(day(2025, 6, 24, 9, 0), "Üniversite Hastanesi");
        doctor.add(kNow.addSecs(25 * 3600), "Uzak Hastane");
        doctor.add(kNow.addSecs(-60), "Geçmiş Hastane");
        ids["d259"] = d259.id;
        ids["d4"] = d4.id;
        ids["d23"] = d23.id;

        // The larger number, 7, sets the window for the cards. Due day 30 is 7 days away and
        // raises, while due day 1 means 1 July, 8 days away, and does not. Due day 31 is held to
        // 30 June. The last card would be due in 2 days, but its paid key matches the month of
        // that due date.
        BoxStore::box("be_settings").put("payment_reminder_days", QVariantList{3, 7});
        put(CreditCardRepository::kBox, "k7",
            {{"bankNameFallback", "Garanti"}, {"last4Digits", "1234"}, {"dueDay", 30}});
        put(CreditCardRepository::kBox, "k8",
            {{"bankNameFallback", "Yapı"}, {"last4Digits", "5678"}, {"dueDay", 1}});
        put(CreditCardRepository::kBox, "k31",
            {{"bankNameFallback", "İş"}, {"last4Digits", "0000"}, {"dueDay", 31}});
        put(CreditCardRepository::kBox, "kpaid",
            {{"bankNameFallback", "Ödendi"},
             {"last4Digits", "1111"},
             {"dueDay", 25},
             {"lastPaidCycleKey", "2025-06"}});

        // A loan raises one entry, for its earliest unpaid instalment. Number 2 is a month late
        // and is reported; number 3, due today, gets no entry of its own while number 2 is open.
        put(LoanRepository::kBox, "B",
            {{"bankNameFallback", "Ziraat"},
             {"installments",
              QVariantList{
                  QVariantMap{{"index", 1}, {"dueDate", iso(day(2025, 4, 23))}, {"isPaid", true}},
                  QVariantMap{{"index", 2}, {"dueDate", iso(day(2025, 5, 23))}, {"isPaid", false}},
                  QVariantMap{{"index", 3}, {"dueDate", iso(day(2025, 6, 23))}, {"isPaid", false}}}}});
        put(LoanRepository::kBox, "Bpaid",
            {{"bankNameFallback", "Halk"},
             {"installments", QVariantList{QVariantMap{
                                  {"index", 1}, {"dueDate", iso(day(2025, 6, 24))}, {"isPaid", true}}}}});

        // Born in 1980, so the age in the message is 2025 - 1980 = 45. The second birthday, 1
        // July, is 8 days away and stays outside the window.
        ids["b45"] = BirthdayRepository().add(day(1980, 6, 23), "Ali Veli").id;
        BirthdayRepository().add(day(1990, 7, 1), "Sekiz Gün");

        AppointmentRepository general;
        ids["a130"] = general.add("Muhasebeci", kNow.addSecs(90 * 60)).id;
        // Three hours ahead would normally raise, as the snooze test below shows once the hour is
        // over. Here the snooze lasts until 11:00 and the engine runs at 10:00, so nothing
        // appears.
        Appointment snoozed = general.add("Ertelenen", kNow.addSecs(3 * 3600));
        general.snoozeUntil(snoozed, kNow.addSecs(3600));

        // repeatMode is left at its default, which repeats every year; 28 June is 5 days ahead.
        SpecialDay yearly;
        yearly.title = "Yıldönümü";
        yearly.day = 28;
        yearly.month = 6;
        ids["o5"] = SpecialDayRepository().add(yearly).id;
        // 6 January 2020 and 23 June 2025 are both Mondays, exactly 285 weeks apart, so a step
        // lands on today.
        SpecialDay weekly;  // started five years ago, every week on Monday
        weekly.title = "İlaç siparişi";
        weekly.repeatMode = SpecialDayRepeatMode::periodic;
        weekly.periodStartDate = day(2020, 1, 6);
        weekly.periodUnit = PeriodUnit::hafta;
        ids["oP"] = SpecialDayRepository().add(weekly).id;
        // A one-time day that has gone by raises nothing, not even an overdue entry.
        SpecialDay once;
        once.title = "Geçti";
        once.repeatMode = SpecialDayRepeatMode::oneTime;
        once.day = 20;
        once.month = 6;
        once.year = 2025;
        SpecialDayRepository().add(once);

        put(OfficialDocumentRepository::kBox, "R",
            {{"documentName", "Ruhsat"}, {"validUntil", iso(day(2025, 6, 30))}});
        // Without a validUntil the document has no end to count down to, so it raises nothing.
        put(OfficialDocumentRepository::kBox, "S", {{"documentName", "Süresiz"}});

        // With every month listed, only the day of the month decides. The 26th is 3 days ahead;
        // the 20th has already passed and is not reported as overdue; the third is also due on the
        // 26th but its completed key names this month.
        const QVariantList everyMonth{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
        put(TaxDeadlineRepository::kBox, "kdv",
            {{"title", "KDV Beyannamesi"}, {"monthsDue", everyMonth}, {"dayOfMonth", 26}});
        put(TaxDeadlineRepository::kBox, "gecen",
            {{"title", "Geçen"}, {"monthsDue", everyMonth}, {"dayOfMonth", 20}});
        put(TaxDeadlineRepository::kBox, "done",
            {{"title", "Yapıldı"},
             {"monthsDue", everyMonth},
             {"dayOfMonth", 26},
             {"lastCompletedCycleKey", "2025-06"}});

        importPharmacyData(day(2025, 5, 1, 12));  // 53 days ago, limit 35
    }
};

using U = ReminderUrgency;

struct Expected {
    QString id;
    U urgency;
    QString subtitle;
    QString message;
    QDateTime date;
};

}  // namespace

// Compares each expected entry field by field, then checks that nothing beyond the expected list
// was raised.
TEST_F(ReminderEngineTest, EverySourceOnItsWindowEdges) {
    seedAll();
    const QList<ReminderEntry> entries = ReminderService().collect();
    QMap<QString, ReminderEntry> byId;
    // Entries sharing an id would merge in this map, so the size check further down uses the list,
    // where a duplicate still counts.
    for (const ReminderEntry& e : entries) byId.insert(e.id, e);

    // The dates are the ones the engine works out, which may differ from the stored field: a
    // note's due date plus three days, the day after a leave ends, the last day of the rent
    // increase month. The order of this list does not matter, since each entry is looked up by its
    // id.
    const QList<Expected> expected{
        {"cek_senet_" + ids["c3"], U::soon, "Çek · Depo c3",
         "Depo c3 firmasına ait çekin ödeme tarihine 3 gün kaldı.", day(2025, 6, 26)},
        {"cek_senet_" + ids["n1"], U::soon, "Senet · Depo n1",
         "Depo n1 firmasına ait senedin son ödeme tarihine (3 gün esneklikle) 2 gün kaldı.",
         day(2025, 6, 25)},
        {"cek_senet_" + ids["n3"], U::today, "Senet · Depo n3",
         "Depo n3 firmasına ait senedin son ödeme tarihine (3 gün esneklikle) 0 gün kaldı.",
         day(2025, 6, 23)},
        {"cek_senet_" + ids["n4"], U::overdue, "Senet · Depo n4",
         "Depo n4 firmasına ait senedin ödeme süresi (3 günlük esneklikle) geçti.", day(2025, 6, 22)},
        {"sigorta_s1", U::overdue, "Eczane Sigortası · Anadolu", "Anadolu (Eczane Sigortası) vadesi geçti.",
         day(2025, 5, 14)},
        {"sigorta_s2", U::today, "Reçete Kesinti Sigortası · Ak",
         "Ak (Reçete Kesinti Sigortası) vade tarihi bugündür.", day(2025, 6, 23)},
        {"terazi_t1", U::overdue, "Tartı A", "Terazi kalibrasyon beyanname süreniz geçti (Tartı A).",
         day(2025, 2, 28)},
        {"terazi_t2", U::soon, "Tartı B",
         "Terazi kalibrasyon beyanname süreniz yaklaşıyor: 17 gün kaldı (Tartı B).", day(2025, 7, 10)},
        {"yangin_y15", U::soon, "Depo", "Depo bölümündeki yangın tüpünün bakım zamanı geldi.",
         day(2025, 7, 8)},
        {"kira_L", U::today, "Hasan Bey", "Kira sözleşme yenileme ve artış dönemindesiniz (Hasan Bey).",
         day(2025, 6, 30)},
        {"kira_L_bitis", U::soon, "Hasan Bey",
         "Hasan Bey ile olan kira sözleşmesinin bitiş tarihine 10 gün kaldı.", day(2025, 7, 3)},
        {"izin_i1", U::today, "Ayşe Yılmaz", "Bugün Ayşe Yılmaz adlı personelin izinden dönüş günü.",
         day(2025, 6, 23)},
        {"izin_i4", U::overdue, "Personel", "Personel adlı personel izinden döndü (20 Haziran 2025).",
         day(2025, 6, 20)},
        {"arac_V_muayene", U::today, "34 ABC 12 · muayene",
         "34 ABC 12 plakalı aracın muayene süresine 0 gün kaldı.", day(2025, 6, 23)},
        {"doktor_" + ids["d259"], U::today, "Şehir Hastanesi · Kardiyoloji",
         "Randevunuza 2 saatten az kaldı: Şehir Hastanesi.", day(2025, 6, 23, 12, 59)},
        {"doktor_" + ids["d4"], U::today, "Annem · Devlet Hastanesi",
         "Bugün randevunuz var: Devlet Hastanesi (14:00).", day(2025, 6, 23, 14, 0)},
        {"doktor_" + ids["d23"], U::soon, "Üniversite Hastanesi",
         "Yarın randevunuz var: Üniversite Hastanesi (09:00).", day(2025, 6, 24, 9, 0)},
        {"kkart_k7", U::soon, "Garanti · xxxx xxxx xxxx 1234",
         "Garanti kartının son ödeme tarihine 7 gün kaldı.", day(2025, 6, 30)},
        {"kkart_k31", U::soon, "İş · xxxx xxxx xxxx 0000", "İş kartının son ödeme tarihine 7 gün kaldı.",
         day(2025, 6, 30)},
        {"bkredi_B", U::overdue, "Ziraat", "Ziraat kredisinin 2. taksidinin ödeme tarihi geçti.",
         day(2025, 5, 23)},
        {"dogumgunu_" + ids["b45"], U::today, "Ali Veli",
         "Bugün Ali Veli adlı kişinin doğum günü! (45 yaşında oluyor)", day(2025, 6, 23)},
        {"randevu_" + ids["a130"], U::today, "Muhasebeci", "Randevunuza 1 saatten az kaldı: Muhasebeci.",
         day(2025, 6, 23, 11, 30)},
        {"ozelgun_" + ids["o5"], U::soon, "Yıldönümü", "Yıldönümü için 5 gün kaldı.", day(2025, 6, 28)},
        {"ozelgun_" + ids["oP"], U::today, "İlaç siparişi", "Bugün: İlaç siparişi.", day(2025, 6, 23)},
        {"belge_R", U::soon, "Ruhsat", "Ruhsat belgesinin geçerlilik süresine 7 gün kaldı.",
         day(2025, 6, 30)},
        {"vergi_kdv", U::soon, "KDV Beyannamesi", "KDV Beyannamesi tarihine 3 gün kaldı.", day(2025, 6, 26)},
        {"eczane_veri", U::soon, "Eczane verisi eskidi",
         "Eczane verisi 53 gün önce yüklendi — yeni Botanik yedeğiyle güncelleyin.", day(2025, 6, 5, 12)},
    };
    for (const Expected& x : expected) {
        SCOPED_TRACE(x.id.toStdString());
        // Stops the test at the first missing id. Going on would make operator[] insert an empty
        // entry, and the checks below would then report misleading differences.
        ASSERT_TRUE(byId.contains(x.id));
        const ReminderEntry& e = byId[x.id];
        EXPECT_EQ(e.urgency, x.urgency);
        EXPECT_EQ(e.subtitle, x.subtitle);
        EXPECT_EQ(e.message.toStdString(), x.message.toStdString());
        EXPECT_EQ(e.date, x.date);
        EXPECT_TRUE(e.showOnDashboard);
        EXPECT_EQ(e.color.alpha(), 255);
    }
    // Nothing else: the records just beyond their windows, paid, done, snoozed or past raise none.
    EXPECT_EQ(entries.size(), expected.size());
    // Names the silent records one by one so that a failure shows which rule let one through.
    // Those with generated ids, such as the cheque "c4" or the snoozed appointment, are covered
    // only by the size check above.
    for (const char* absent :
         {"sigorta_paid", "yangin_y16", "kira_M", "izin_i5", "izin_i0", "arac_V_trafik", "arac_V_kasko",
          "kkart_k8", "kkart_kpaid", "bkredi_Bpaid", "belge_S", "vergi_gecen", "vergi_done"})
        EXPECT_FALSE(byId.contains(absent)) << absent;

    EXPECT_EQ(byId["kira_L"].title, "Kira Sözleşmeleri Takibi");
    EXPECT_EQ(byId["doktor_" + ids["d4"]].title, "Randevularım · Doktor muayenesi");
    EXPECT_EQ(byId["eczane_veri"].title, "Eczane Analizi");
    EXPECT_EQ(byId["kkart_k7"].color, QColor(0x1E, 0x88, 0xE5));
}

// Urgency is compared before date. The rent entry "kira_L" is dated 30 June but counts as today,
// so it comes before the pharmacy data entry, which is dated 5 June but only counts as soon. A
// sort by date alone would fail here.
TEST_F(ReminderEngineTest, OverdueFirstThenTodayThenSoonEachEarliestFirst) {
    seedAll();
    const QList<ReminderEntry> entries = ReminderService().collect();
    ASSERT_FALSE(entries.isEmpty());
    for (qsizetype i = 1; i < entries.size(); ++i) {
        const ReminderEntry& a = entries[i - 1];
        const ReminderEntry& b = entries[i];
        // The comparison needs the enumerators to have rising values in the order overdue, today,
        // soon; reordering the enum would change what this checks.
        ASSERT_LE(int(a.urgency), int(b.urgency)) << b.id.toStdString();
        if (a.urgency == b.urgency) {
            // Equal dates are allowed, since several of today's entries share midnight of 23 June.
            // Their order among themselves is not fixed by this test.
            EXPECT_LE(a.date, b.date) << b.id.toStdString();
        }
    }
    EXPECT_EQ(entries.first().id, "terazi_t1");  // 28 February, the oldest overdue
    EXPECT_EQ(entries.last().id, "terazi_t2");   // 10 July, the farthest ahead
}

// Hiding an id only clears showOnDashboard on the entry. collect still returns it and activeCount
// still counts it; collectForDashboard is the call that leaves it out.
TEST_F(ReminderEngineTest, HiddenIdsStayInCollectAndCountButLeaveTheDashboard) {
    seedAll();
    DashboardVisibilityRepository().setHidden("kira_L", true);
    const ReminderService service;
    const QList<ReminderEntry> all = service.collect();
    // Returns an iterator into the list it is given, so that list has to be a named variable that
    // outlives the result, not the temporary returned by a collect call.
    const auto find = [](const QList<ReminderEntry>& list, const QString& id) {
        return std::find_if(list.begin(), list.end(), [&](const ReminderEntry& e) { return e.id == id; });
    };
    // Must be an ASSERT: the next line dereferences the iterator, which is not allowed for end().
    ASSERT_NE(find(all, "kira_L"), all.end());
    EXPECT_FALSE(find(all, "kira_L")->showOnDashboard);
    EXPECT_EQ(service.activeCount(), all.size());
    const QList<ReminderEntry> dashboard = service.collectForDashboard();
    EXPECT_EQ(dashboard.size(), all.size() - 1);
    EXPECT_EQ(find(dashboard, "kira_L"), dashboard.end());
    EXPECT_NE(find(dashboard, "kira_L_bitis"), dashboard.end());  // each id counts alone
}

// One unreadable record must not stop its source or the others. The bad ones are plain text
// instead of a map, a map without an id, a loan whose instalment is a number, and a card whose due
// day is a word; the one good extinguisher still raises.
TEST_F(ReminderEngineTest, UndecodableRecordsRaiseNothingAndAreCounted) {
    BoxStore::box(InsuranceRepository::kBox).put("bozuk", "metin");
    BoxStore::box(FireExtinguisherRepository::kBox).put("kimliksiz", QVariantMap{{"location", "Depo"}});
    BoxStore::box(LoanRepository::kBox)
        .put("taksit", QVariantMap{{"id", "x"}, {"installments", QVariantList{7}}});
    BoxStore::box(CreditCardRepository::kBox).put("gun", QVariantMap{{"id", "k"}, {"dueDay", "otuz"}});
    put(FireExtinguisherRepository::kBox, "ok",
        {{"location", "Kasa"}, {"expiryDate", iso(day(2025, 6, 24))}});
    const QList<ReminderEntry> entries = ReminderService().collect();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].id, "yangin_ok");
    // Each of these three boxes holds a single bad record, so a count of 1 also shows that one
    // collect run does not count it twice.
    EXPECT_EQ(CorruptRecords::counts().value(InsuranceRepository::kBox), 1);
    EXPECT_EQ(CorruptRecords::counts().value(LoanRepository::kBox), 1);
    EXPECT_EQ(CorruptRecords::counts().value(CreditCardRepository::kBox), 1);
}

TEST_F(ReminderEngineTest, AppointmentsFollowTheHourClockAndTheSnooze) {
    AppointmentRepository general;
    Appointment a = general.add("Toplantı", kNow.addSecs(3 * 3600));
    // The appointment is at 13:00 and the snooze ends at 11:00, so the run at 10:00 finds nothing.
    general.snoozeUntil(a, kNow.addSecs(3600));
    EXPECT_TRUE(ReminderService().collect().isEmpty());
    // The moment passed in replaces the fixed clock. It is exactly the end of the snooze, and the
    // entry is already back, so the end itself no longer counts as snoozed. Two whole hours
    // remain, which gives the general wording.
    const QList<ReminderEntry> later = ReminderService().collect(kNow.addSecs(3600));
    ASSERT_EQ(later.size(), 1);
    EXPECT_EQ(later[0].message, "Yaklaşan randevunuz var: Toplantı (13:00).");
    // 59 minutes give 0 whole hours.
    EXPECT_EQ(ReminderService().collect(kNow.addSecs(2 * 3600 + 60))[0].message,
              "Randevunuza 1 saatten az kaldı: Toplantı.");
}

// The stored days work as one window up to the largest number, not as a list of exact days. The
// card is due on 27 June, 4 days ahead, and the loan today.
TEST_F(ReminderEngineTest, PaymentWindowFollowsTheLargestChosenDay) {
    put(CreditCardRepository::kBox, "k",
        {{"bankNameFallback", "Garanti"}, {"last4Digits", "1"}, {"dueDay", 27}});
    put(LoanRepository::kBox, "B",
        {{"bankNameFallback", "Ziraat"},
         {"installments",
          QVariantList{QVariantMap{{"index", 1}, {"dueDate", iso(day(2025, 6, 23))}, {"isPaid", false}}}}});
    // Nothing stored: 3 days; the card (4 days) waits, the loan due today raises.
    QList<ReminderEntry> entries = ReminderService().collect();
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].message, "Ziraat kredisinin 1. taksidinin ödeme tarihi bugündür.");
    // A window of 0 days still includes what is due today, so the loan stays.
    BoxStore::box("be_settings").put("payment_reminder_days", QVariantList{0});
    EXPECT_EQ(ReminderService().collect().size(), 1);
    // 4 is not in the list, yet the card raises because 4 is within 5. It is the second entry
    // because the loan, due today, sorts before it.
    BoxStore::box("be_settings").put("payment_reminder_days", QVariantList{1, 5});
    entries = ReminderService().collect();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[1].message, "Garanti kartının son ödeme tarihine 4 gün kaldı.");
    // Marked paid for the coming due date: gone.
    put(CreditCardRepository::kBox, "k",
        {{"bankNameFallback", "Garanti"},
         {"last4Digits", "1"},
         {"dueDay", 27},
         {"lastPaidCycleKey", "2025-06"}});
    // The put above replaced the card under the same key, so only the loan is left.
    EXPECT_EQ(ReminderService().collect().size(), 1);
}

// A closed source box makes the whole call throw instead of returning a shorter list, so missing
// reminders cannot pass for none. The payment settings behave differently: when their box is
// closed, the default days are used.
TEST_F(ReminderEngineTest, AClosedSourceBoxFailsTheCall) {
    BoxStore::box(VehicleRepository::kBox).close();
    EXPECT_ANY_THROW(ReminderService().collect());
}
