#include "patients/patient_report.h"

#include "support/davo_test.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

using namespace davo;

namespace {

struct PatientReportTest : DavoTest {
    const QDateTime now{QDate(2026, 3, 10), QTime(9, 0)};
    Patient patient;
    QList<PatientVisit> visits;

    void SetUp() override {
        DavoTest::SetUp();
        Clock::setNow(now);
        patient.id = "p1";
        patient.code = "H-0007";
        patient.firstName = "Ayşe";
        patient.lastName = "Kaya";
        patient.birthDate = QDate(1956, 5, 1);
        patient.gender = "Kadın";
        patient.phone = "05321234567";
        patient.notes = "Özel not";
        patient.consentAt = now.addDays(-100);
        patient.followTypes = {"Hipertansiyon", "Diyabet"};
        patient.allergies = "  ";
        patient.medications = {{"Beloc", "50 mg", "sabah", ""}, {" ", "", " ", ""}, {"Glifor", "", "", ""}};
        patient.nextFollowUp = now.addDays(7);
    }
    // Visit n lies n days before the present; the older the visit, the larger n.
    PatientVisit visit(int daysAgo, QMap<QString, double> values = {}) {
        PatientVisit v;
        v.id = QStringLiteral("v%1").arg(daysAgo);
        v.patientId = "p1";
        v.date = now.addDays(-daysAgo);
        v.createdAt = v.date;
        v.measurements = values;
        v.complaint = "Yakınma";
        v.assessment = "Değerlendirme";
        v.internalNote = "İç not";
        return v;
    }
    static QStringList dates(const PatientReportTable& t) {
        QStringList out;
        for (const QStringList& row : t.rows) out << row.first();
        return out;
    }
};

}  // namespace

TEST_F(PatientReportTest, TheWholeCardShowsTheEightNewestVisitsOldestFirst) {
    for (int i = 1; i <= 12; ++i) visits << visit(i * 10, {{"sys", 120.0 + i}});
    const PatientReportData d = buildPatientReportData(std::nullopt, patient, " Ecz. Ali ", " Şifa ", visits);
    ASSERT_EQ(d.tables.size(), 1);
    EXPECT_EQ(d.tables[0].headers, QStringList({"Tarih", "Sist. (mmHg)"}));
    ASSERT_EQ(d.tables[0].rows.size(), 8);
    EXPECT_EQ(d.tables[0].rows.first(), QStringList({formatDateShort(now.addDays(-80)), "128"}));
    EXPECT_EQ(d.tables[0].rows.last(), QStringList({formatDateShort(now.addDays(-10)), "121"}));
    EXPECT_EQ(d.pharmacyName, "Şifa");
    EXPECT_EQ(d.pharmacistName, "Ecz. Ali");
    EXPECT_EQ(d.dateText, "10 Mart 2026");
    EXPECT_EQ(*d.nextFollowUpText, "17 Mart 2026 tarihinde eczanemize kontrol için bekliyoruz.");
    // Blank values leave their rows out; the phone, consent and notes are never among them.
    const QList<std::pair<QString, QString>> rows{{"Hasta ID", "H-0007"},
                                                  {"Ad Soyad", "Ayşe Kaya"},
                                                  {"Yaş / Cinsiyet", "69 / Kadın"},
                                                  {"Takip türü", "Hipertansiyon, Diyabet"}};
    EXPECT_EQ(d.patientRows, rows);
    ASSERT_EQ(d.medications.size(), 2);  // the blank one is left out
    EXPECT_EQ(d.medications[1].name, "Glifor");
}

TEST_F(PatientReportTest, AOneVisitCardStopsAtItsVisitAndTakesOnlyItsAdviceAndReferral) {
    for (int i = 1; i <= 12; ++i) {
        PatientVisit v = visit(i * 10, {{"weight", 70.5}});
        v.patientNote = QStringLiteral(" Öneri %1 ").arg(i);
        v.referral = i % 2 == 0;
        v.nextFollowUp = v.date.addDays(30);
        visits << v;
    }
    PatientVisit chosen = visits[5];  // 60 days ago: five later visits are left out
    chosen.type = "";
    const PatientReportData d = buildPatientReportData(chosen, patient, "", "", visits);
    ASSERT_EQ(d.tables.size(), 1);
    EXPECT_EQ(d.tables[0].rows.size(), 7);  // the visit and six earlier ones
    EXPECT_EQ(d.tables[0].rows.last().first(), formatDateShort(chosen.date));
    EXPECT_EQ(d.tables[0].rows.last().last(), "70,5");
    ASSERT_EQ(d.advice.size(), 1);
    EXPECT_EQ(d.advice[0], std::make_pair(formatDateShort(chosen.date), QString("Öneri 6")));
    EXPECT_EQ(d.referrals, QStringList{formatDateShort(chosen.date) + ": Hekiminize başvurmanız önerilir."});
    EXPECT_EQ(d.dateText, formatDateLong(chosen.date));
    EXPECT_EQ(*d.nextFollowUpText,
              formatDateLong(chosen.date.addDays(30)) + " tarihinde eczanemize kontrol için bekliyoruz.");
    EXPECT_EQ(d.patientRows[3].second, "Hipertansiyon, Diyabet");  // a visit without a type
}

TEST_F(PatientReportTest, EightKindsMakeTwoTablesWithDashesAndRowsOnlyWhereAKindIsThere) {
    visits << visit(30,
                    {{"sys", 130}, {"dia", 85}, {"pulse", 70}, {"fbg", 110}, {"ppg", 140}, {"hba1c", 6.8}})
           << visit(20, {{"inr", 2.5}, {"weight", 72}}) << visit(10, {{"sys", 125}, {"inr", 2.1}});
    const PatientReportData d = buildPatientReportData(std::nullopt, patient, "", "", visits);
    ASSERT_EQ(d.tables.size(), 2);
    EXPECT_EQ(d.tables[0].headers.size(), 7);
    EXPECT_EQ(d.tables[1].headers, QStringList({"Tarih", "INR", "Kilo (kg)"}));
    EXPECT_EQ(dates(d.tables[0]),
              QStringList({formatDateShort(now.addDays(-30)), formatDateShort(now.addDays(-10))}));
    EXPECT_EQ(d.tables[0].rows[1],
              QStringList({formatDateShort(now.addDays(-10)), "125", "—", "—", "—", "—", "—"}));
    EXPECT_EQ(d.tables[0].rows[0][6], "6,8");
    EXPECT_EQ(dates(d.tables[1]),
              QStringList({formatDateShort(now.addDays(-20)), formatDateShort(now.addDays(-10))}));
    EXPECT_EQ(d.tables[1].rows[1], QStringList({formatDateShort(now.addDays(-10)), "2,1", "—"}));
}

TEST_F(PatientReportTest, TheWholeCardTakesReferralsOnlyFromTheThreeNewestVisits) {
    PatientVisit old = visit(40);
    old.referral = true;
    old.referralReason = "Eski";
    visits << old << visit(30) << visit(20) << visit(10);
    patient.nextFollowUp.reset();
    PatientReportData d = buildPatientReportData(std::nullopt, patient, "", "", visits);
    EXPECT_TRUE(d.referrals.isEmpty());
    EXPECT_TRUE(d.tables.isEmpty());
    EXPECT_TRUE(d.advice.isEmpty());
    EXPECT_FALSE(d.nextFollowUpText);
    visits[2].referral = true;
    visits[2].referralReason = "  Nefroloji kontrolü ";
    d = buildPatientReportData(std::nullopt, patient, "", "", visits);
    EXPECT_EQ(d.referrals, QStringList{formatDateShort(now.addDays(-20)) + ": Nefroloji kontrolü"});
}
