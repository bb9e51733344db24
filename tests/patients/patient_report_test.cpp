/*
 * Tests the care card in two stages: buildPatientReportData() picks and formats the content, and
 * buildPatientReportPdf() lays it out as a document whose text is read back. Passing no visit
 * gives the card of the whole patient, passing one gives a card that ends at that visit. The first
 * group of tests compares tables, rows and texts exactly; the second looks for phrases in the
 * pages, and for private texts that must stay out. Both share one patient and a clock held at a
 * fixed moment, from which the expected dates are counted.
 */
#include "patients/patient_report.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "support/davo_test.h"
#include "support/pictures.h"
#include "utils/clock.h"
#include "utils/pdf_text.h"
#include "utils/platform/asset_bundle.h"
#include "utils/tr_date.h"

using namespace davo;

namespace {

// Holds a patient with blanks placed on purpose: allergies of two spaces and a medication of empty
// or blank fields, both of which must vanish from the card. Phone, notes and consent are filled in
// so that their absence from the output means something.
struct PatientReportTest : DavoTest {
    const QDateTime now{QDate(2026, 3, 10), QTime(9, 0)};
    Patient patient;
    QList<PatientVisit> visits;

    void SetUp() override {
        DavoTest::SetUp();
        // The builder takes no date argument, so the clock has to be set before a card is built
        // for texts such as "10 Mart 2026" to match.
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
        // Complaint, assessment and internal note are set on each visit so that the document tests
        // can prove they never reach the page.
        v.complaint = "Yakınma";
        v.assessment = "Değerlendirme";
        v.internalNote = "İç not";
        return v;
    }
    // The first cell of a row is its date, so this tells which visits made it into a table and in
    // what order.
    static QStringList dates(const PatientReportTable& t) {
        QStringList out;
        for (const QStringList& row : t.rows) out << row.first();
        return out;
    }
};

}  // namespace

TEST_F(PatientReportTest, TheWholeCardShowsTheEightNewestVisitsOldestFirst) {
    // Each value carries its visit's number: visit i lies i * 10 days back and measures 120 + i.
    // Visits 1 to 8 are the newest eight, so the table runs from 128 at 80 days to 121 at 10 days.
    for (int i = 1; i <= 12; ++i) visits << visit(i * 10, {{"sys", 120.0 + i}});
    const PatientReportData d = buildPatientReportData(std::nullopt, patient, " Ecz. Ali ", " Şifa ", visits);
    ASSERT_EQ(d.tables.size(), 1);
    // Only kinds with a value in the visits get a column, here one beside the date.
    EXPECT_EQ(d.tables[0].headers, QStringList({"Tarih", "Sist. (mmHg)"}));
    ASSERT_EQ(d.tables[0].rows.size(), 8);
    EXPECT_EQ(d.tables[0].rows.first(), QStringList({formatDateShort(now.addDays(-80)), "128"}));
    EXPECT_EQ(d.tables[0].rows.last(), QStringList({formatDateShort(now.addDays(-10)), "121"}));
    EXPECT_EQ(d.pharmacyName, "Şifa");
    EXPECT_EQ(d.pharmacistName, "Ecz. Ali");
    EXPECT_EQ(d.dateText, "10 Mart 2026");
    // Without a chosen visit the follow-up comes from the patient: 10 March plus 7 days is 17
    // March.
    EXPECT_EQ(*d.nextFollowUpText, "17 Mart 2026 tarihinde eczanemize kontrol için bekliyoruz.");
    // Blank values leave their rows out; the phone, consent and notes are never among them.
    const QList<std::pair<QString, QString>> rows{{"Hasta ID", "H-0007"},
                                                  {"Ad Soyad", "Ayşe Kaya"},
                                                  {"Yaş / Cinsiyet", "69 / Kadın"},
                                                  {"Takip türü", "Hipertansiyon, Diyabet"}};
    // Order counts as well as content. The age is 69 and not 70 because the birthday, 1 May, is
    // still ahead on 10 March 2026.
    EXPECT_EQ(d.patientRows, rows);
    ASSERT_EQ(d.medications.size(), 2);  // the blank one is left out
    EXPECT_EQ(d.medications[1].name, "Glifor");
}

TEST_F(PatientReportTest, AOneVisitCardStopsAtItsVisitAndTakesOnlyItsAdviceAndReferral) {
    for (int i = 1; i <= 12; ++i) {
        PatientVisit v = visit(i * 10, {{"weight", 70.5}});
        v.patientNote = QStringLiteral(" Öneri %1 ").arg(i);
        // Even visits carry a referral without a reason, so the sixth has one and gets the
        // standard sentence, while the others with a referral must not add lines.
        v.referral = i % 2 == 0;
        // Differs from the patient's own follow-up date, which shows that a one-visit card takes
        // the visit's date.
        v.nextFollowUp = v.date.addDays(30);
        visits << v;
    }
    PatientVisit chosen = visits[5];  // 60 days ago: five later visits are left out
    // With the type blank, the card falls back to the patient's follow types.
    chosen.type = "";
    const PatientReportData d = buildPatientReportData(chosen, patient, "", "", visits);
    ASSERT_EQ(d.tables.size(), 1);
    // Visits 6 to 12 make seven rows, one under the limit of eight, so the count is cut by the
    // chosen date and not by the limit.
    EXPECT_EQ(d.tables[0].rows.size(), 7);  // the visit and six earlier ones
    EXPECT_EQ(d.tables[0].rows.last().first(), formatDateShort(chosen.date));
    EXPECT_EQ(d.tables[0].rows.last().last(), "70,5");
    ASSERT_EQ(d.advice.size(), 1);
    // The stored note is " Öneri 6 "; the card trims it and pairs it with the visit's date.
    EXPECT_EQ(d.advice[0], std::make_pair(formatDateShort(chosen.date), QString("Öneri 6")));
    EXPECT_EQ(d.referrals, QStringList{formatDateShort(chosen.date) + ": Hekiminize başvurmanız önerilir."});
    EXPECT_EQ(d.dateText, formatDateLong(chosen.date));
    EXPECT_EQ(*d.nextFollowUpText,
              formatDateLong(chosen.date.addDays(30)) + " tarihinde eczanemize kontrol için bekliyoruz.");
    EXPECT_EQ(d.patientRows[3].second, "Hipertansiyon, Diyabet");  // a visit without a type
}

TEST_F(PatientReportTest, EightKindsMakeTwoTablesWithDashesAndRowsOnlyWhereAKindIsThere) {
    // The three visits are spread so that each table misses one: day 20 has no value of the first
    // six kinds, day 30 none of the last two. Day 10 has one of each group and appears in both.
    visits << visit(30,
                    {{"sys", 130}, {"dia", 85}, {"pulse", 70}, {"fbg", 110}, {"ppg", 140}, {"hba1c", 6.8}})
           << visit(20, {{"inr", 2.5}, {"weight", 72}}) << visit(10, {{"sys", 125}, {"inr", 2.1}});
    const PatientReportData d = buildPatientReportData(std::nullopt, patient, "", "", visits);
    ASSERT_EQ(d.tables.size(), 2);
    // The date plus six kinds. The other two kinds move to a second table, which repeats the date
    // column.
    EXPECT_EQ(d.tables[0].headers.size(), 7);
    EXPECT_EQ(d.tables[1].headers, QStringList({"Tarih", "INR", "Kilo (kg)"}));
    EXPECT_EQ(dates(d.tables[0]),
              QStringList({formatDateShort(now.addDays(-30)), formatDateShort(now.addDays(-10))}));
    // Day 10 measured only the first kind of this table, so the other five cells show a dash to
    // keep the columns aligned.
    EXPECT_EQ(d.tables[0].rows[1],
              QStringList({formatDateShort(now.addDays(-10)), "125", "—", "—", "—", "—", "—"}));
    EXPECT_EQ(d.tables[0].rows[0][6], "6,8");
    EXPECT_EQ(dates(d.tables[1]),
              QStringList({formatDateShort(now.addDays(-20)), formatDateShort(now.addDays(-10))}));
    EXPECT_EQ(d.tables[1].rows[1], QStringList({formatDateShort(now.addDays(-10)), "2,1", "—"}));
}

TEST_F(PatientReportTest, TheWholeCardTakesReferralsOnlyFromTheThreeNewestVisits) {
    // The fourth newest of four visits, just outside the three that are searched for referrals.
    PatientVisit old = visit(40);
    old.referral = true;
    old.referralReason = "Eski";
    visits << old << visit(30) << visit(20) << visit(10);
    patient.nextFollowUp.reset();
    PatientReportData d = buildPatientReportData(std::nullopt, patient, "", "", visits);
    EXPECT_TRUE(d.referrals.isEmpty());
    // These visits carry no measurements and no patient notes, so neither an empty table nor an
    // empty advice entry is made.
    EXPECT_TRUE(d.tables.isEmpty());
    EXPECT_TRUE(d.advice.isEmpty());
    EXPECT_FALSE(d.nextFollowUpText);
    // Index 2 is the visit 20 days back, second newest and so within the three. Its reason
    // replaces the standard sentence and is trimmed.
    visits[2].referral = true;
    visits[2].referralReason = "  Nefroloji kontrolü ";
    d = buildPatientReportData(std::nullopt, patient, "", "", visits);
    EXPECT_EQ(d.referrals, QStringList{formatDateShort(now.addDays(-20)) + ": Nefroloji kontrolü"});
}

namespace {

// The care card as a reader gets it: the text of its pages, read back with poppler.
struct PatientCardPdfTest : PatientReportTest {
    // Builds the card from the fixture's patient and visits and returns its text, one string per
    // page. A name in look also lets the document be saved under that name; without one nothing is
    // written.
    QStringList pages(const std::optional<PatientVisit>& chosen, const QString& pharmacist = "",
                      const QString& pharmacy = "", const QString& look = QString()) {
        const QByteArray pdf = buildPatientReportPdf(chosen, patient, pharmacist, pharmacy, visits);
        // DAVO_SCREENSHOTS=<folder> keeps the documents for a look by eye.
        if (const QString shots = test::pictureFolder(); !shots.isEmpty() && !look.isEmpty()) {
            QFile out(QDir(shots).filePath(look + ".pdf"));
            if (out.open(QIODevice::WriteOnly)) out.write(pdf);
        }
        return extractPdfPages(pdf);
    }
    // Joins the pages and collapses all white space, so a phrase still matches when the layout
    // breaks it over lines or cells.
    static QString flat(const QStringList& pages) { return pages.join("\n").simplified(); }
    // Checks that page i reads "i / total", such as "2 / 3", and that the privacy notice stands on
    // each page, not only the first.
    static void expectPageNumbers(const QStringList& pages) {
        for (int i = 0; i < pages.size(); ++i)
            EXPECT_TRUE(pages[i].contains(QStringLiteral("%1 / %2").arg(i + 1).arg(pages.size()))) << i;
        for (const QString& page : pages)
            EXPECT_TRUE(page.contains("Bu belge kişisel sağlık verisi içerir; başkalarıyla paylaşmayınız."));
    }
};

}  // namespace

TEST_F(PatientCardPdfTest, ACardWithoutVisitsHasOnlyTheSectionsItHasContentFor) {
    patient.medications.clear();
    patient.nextFollowUp.reset();
    patient.allergies = "Penisilin";
    // The pharmacist's name is two spaces and must count as missing, which the two signature
    // labels below confirm.
    const QStringList p = pages(std::nullopt, "  ", "", "card-empty");
    ASSERT_EQ(p.size(), 1);
    const QString text = flat(p);
    expectPageNumbers(p);
    for (const char* present :
         {"Eczacılık Bakım ve Takip Kartı", "10 Mart 2026", "Hasta Bilgileri", "H-0007", "Ayşe Kaya",
          "69 / Kadın", "Penisilin", "112'yi arayın", "Eczacı", "Hasta / Yakını"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(present))) << present;
    // These are the headings of sections without content, along with two private values. A heading
    // left over an empty section would fail here.
    for (const char* absent : {"Nasıl / ne zaman", "Ölçüm Geçmişi", "Eczacı Önerileri", "Hekime Başvurmanız",
                               "Sonraki Takip", "05321234567", "Özel not"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(absent))) << absent;
    EXPECT_FALSE(text.contains(formatDateShort(*patient.consentAt)));
    EXPECT_EQ(text.count("İmza"), 2);  // under a blank pharmacist name and the patient's line
}

TEST_F(PatientCardPdfTest, TheWholeCardPrintsHistoryAdviceReferralAndNeverThePrivateTexts) {
    for (int i = 1; i <= 12; ++i) {
        // All eight kinds are filled so that the history needs two tables. Visit i again measures
        // 120 + i and lies i * 10 days back.
        PatientVisit v = visit(i * 10, {{"sys", 120.0 + i},
                                        {"dia", 80},
                                        {"pulse", 70},
                                        {"fbg", 100},
                                        {"ppg", 140},
                                        {"hba1c", 6.5},
                                        {"inr", 2.5},
                                        {"weight", 72.5}});
        v.patientNote = QStringLiteral("Öneri %1").arg(i);
        visits << v;
    }
    visits[0].referral = true;  // the newest, without a reason
    visits[0].type = "Hipertansiyon";
    patient.medications = {
        {"Beloc Zok", "50 mg", "sabah", "aç karnına"}, {" ", " ", "", ""}, {"Glifor", "", "", ""}};
    patient.nextFollowUp = now.addDays(7);
    const QStringList p = pages(std::nullopt, " Ecz. Ali Veli ", " Şifa Eczanesi ", "card-whole");
    const QString text = flat(p);
    expectPageNumbers(p);
    EXPECT_TRUE(text.contains("Şifa Eczanesi"));
    EXPECT_TRUE(text.contains("Ecz. Ali Veli"));
    // With a pharmacist's name given, the label stays only on the patient's side.
    EXPECT_EQ(text.count("İmza"), 1);
    EXPECT_TRUE(text.contains("Nasıl / ne zaman kullanılır"));
    EXPECT_TRUE(text.contains("aç karnına"));
    // Eight newest visits, oldest first; the four older ones are not there.
    const int oldest = text.indexOf(formatDateShort(now.addDays(-80)));
    // The first place of each date is enough for the order: the oldest shown visit must come
    // before the newest in the text.
    const int newest = text.indexOf(formatDateShort(now.addDays(-10)));
    EXPECT_GE(oldest, 0);
    EXPECT_LT(oldest, newest);
    // Ninety days back is the ninth newest visit, the first one past the limit.
    EXPECT_FALSE(text.contains(formatDateShort(now.addDays(-90))));
    // Eight kinds: the second table holds INR (no unit) and weight, each row with its value.
    EXPECT_TRUE(text.contains("INR Kilo (kg)")) << text.toStdString();
    EXPECT_TRUE(text.contains("72,5"));
    EXPECT_EQ(text.count("Tarih"), 2);
    // A visit's type stands beside its date in the advice section. Flattened text puts the advice
    // right after it.
    EXPECT_TRUE(text.contains(formatDateShort(now.addDays(-10)) + " · Hipertansiyon Öneri 1"));
    EXPECT_TRUE(text.contains("Öneri 3"));
    // Advice comes from the three newest visits only, although the history shows eight.
    EXPECT_FALSE(text.contains("Öneri 4"));
    EXPECT_TRUE(text.contains(formatDateShort(now.addDays(-10)) + ": Hekiminize başvurmanız önerilir."));
    EXPECT_TRUE(text.contains("17 Mart 2026 tarihinde eczanemize kontrol için bekliyoruz."));
    for (const char* never : {"05321234567", "Özel not", "Yakınma", "Değerlendirme", "İç not"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(never))) << never;
    // Consent was given 100 days ago, the same day as the tenth visit, so this check also relies
    // on that visit being outside the eight shown.
    EXPECT_FALSE(text.contains(formatDateShort(*patient.consentAt)));
}

TEST_F(PatientCardPdfTest, AOneVisitCardShowsThatVisitAndEarlierOnes) {
    for (int i = 1; i <= 5; ++i) {
        // Weights are 71 to 75 from newest to oldest. The chosen third visit has 73, so 74 and 75
        // are its past and 71 and 72 must not show.
        PatientVisit v = visit(i * 10, {{"weight", 70.0 + i}});
        v.patientNote = QStringLiteral("Öneri %1").arg(i);
        v.nextFollowUp = v.date.addDays(14);
        visits << v;
    }
    const PatientVisit chosen = visits[2];  // 30 days ago
    const QString text = flat(pages(chosen));
    EXPECT_TRUE(text.contains(formatDateLong(chosen.date)));
    EXPECT_TRUE(text.contains("73") && text.contains("74") && text.contains("75"));
    EXPECT_FALSE(text.contains("71") || text.contains("72"));
    EXPECT_TRUE(text.contains("Öneri 3"));
    // Visit 4 is in the table, but its advice is not: earlier visits add measurements only.
    EXPECT_FALSE(text.contains("Öneri 1") || text.contains("Öneri 2") || text.contains("Öneri 4"));
    EXPECT_TRUE(text.contains(formatDateLong(chosen.date.addDays(14)) + " tarihinde"));
}

TEST_F(PatientCardPdfTest, ALongTableRepeatsItsHeaderOnTheNextPage) {
    // Seventy more rows are too many for one page and force the table to break.
    for (int i = 0; i < 70; ++i)
        patient.medications << PatientMedication{QStringLiteral("İlaç %1").arg(i), "1x1", "sabah", ""};
    const QStringList p = pages(std::nullopt, "", "", "card-long");
    ASSERT_GE(p.size(), 2);
    expectPageNumbers(p);
    // The column heading has to be on page two as well, or the rows there would have nothing to
    // explain them.
    EXPECT_TRUE(p[1].contains("Nasıl / ne zaman kullanılır"));
    EXPECT_TRUE(p.last().contains("İlaç 69"));
}

TEST_F(PatientCardPdfTest, AMissingFontFailsWithTheAssetsName) {
    QTemporaryDir empty;
    // Points the assets at an empty folder, so the first font asked for is missing.
    AssetBundle::setRoot(empty.path());
    try {
        buildPatientReportPdf(std::nullopt, patient, "", "", visits);
        // ADD_FAILURE() records the failure and goes on, where FAIL() would return and skip the
        // reset of the asset root below.
        ADD_FAILURE() << "no error";
    } catch (const std::exception& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains("NotoSans-Regular.ttf"));
    }
    // The root is set through a static call and would otherwise still name a folder that is
    // deleted with QTemporaryDir.
    AssetBundle::setRoot(QString());
}
