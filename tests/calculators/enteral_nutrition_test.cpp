/*
 * Checks the enteral nutrition calculator at three depths: the plan arithmetic, the eligibility
 * criteria for adults and children, and the entry point that takes typed text. The lower functions
 * refuse bad input by throwing, and thrown() reads their texts; calculateEnteral returns a variant
 * of message or result, and errorOf() reads it. The child tests depend on shared WHO table state,
 * so they reset it or remove a file before asking for a criterion.
 */
#include "calculators/enteral_nutrition.h"

#include <gtest/gtest.h>

#include "calculators/who_lms_tables.h"
#include "support/who_fixture.h"
#include "utils/platform/asset_bundle.h"

using namespace davo;

namespace {

// A missing exception comes back as "no error", so it fails against the expected message without a
// separate check.
std::string thrown(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "no error";
}

// An empty string means the calculation succeeded, so an expected "" in the case table below
// stands for accepted input.
QString errorOf(const EnteralInput& in) {
    const auto r = calculateEnteral(in);
    return std::holds_alternative<QString>(r) ? std::get<QString>(r) : QString();
}

EnteralInput adultInput() {
    EnteralInput in;
    in.adult = true;
    in.height = "170";
    in.weight = "100";
    in.age = "51";
    in.coverage = "100";
    in.measurement = QDate(2026, 12, 14);
    return in;
}

}  // namespace

TEST(EnteralPlan, AmountsPackagesAndThirtyDays) {
    // 1500 kcal at 150 kcal per 100 mL is 1000 mL a day, 30000 mL in 30 days and 60 packages of
    // 500 mL. The 20 prescribed packages hold 10000 mL, enough for 10 days.
    const EnteralPlan a = planEnteral(1500, 100, {ProductForm::liquid, 150, 500.0}, 20);
    EXPECT_DOUBLE_EQ(a.productKcal, 1500);
    EXPECT_DOUBLE_EQ(a.dailyAmount, 1000);
    EXPECT_DOUBLE_EQ(a.amount30Days, 30000);
    EXPECT_EQ(a.packagesFor30Days, 60);  // an exact multiple is not raised to 61
    EXPECT_DOUBLE_EQ(*a.prescriptionDays, 10);
    EXPECT_FALSE(*a.exceeds30Days);

    const EnteralProduct powder{ProductForm::powder, 450, 400.0};
    // Half of 1800 kcal is 900, and at 450 kcal per 100 g that is 200 g a day. Fifteen packages of
    // 400 g last exactly 30 days; a sixteenth makes 32 and sets the flag.
    const EnteralPlan b = planEnteral(1800, 50, powder, 15);
    EXPECT_DOUBLE_EQ(b.productKcal, 900);
    EXPECT_DOUBLE_EQ(b.dailyAmount, 200);
    EXPECT_DOUBLE_EQ(b.amount30Days, 6000);
    EXPECT_EQ(b.packagesFor30Days, 15);
    EXPECT_DOUBLE_EQ(*b.prescriptionDays, 30);
    EXPECT_FALSE(*b.exceeds30Days);  // exactly 30 days
    const EnteralPlan c = planEnteral(1800, 50, powder, 16);
    EXPECT_DOUBLE_EQ(*c.prescriptionDays, 32);
    EXPECT_TRUE(*c.exceeds30Days);

    // Without a package size nothing can be counted in packages, so all three optionals stay empty
    // although 16 packages were prescribed.
    const EnteralPlan none = planEnteral(1800, 50, {ProductForm::powder, 450, std::nullopt}, 16);
    EXPECT_FALSE(none.packagesFor30Days);
    EXPECT_FALSE(none.prescriptionDays);
    EXPECT_FALSE(none.exceeds30Days);

    EXPECT_EQ(thrown([] {
                  planEnteral(0, 100, {ProductForm::liquid, 100, {}}, {});
              }),
              "Günlük enerji ihtiyacı 0'dan büyük olmalıdır.");
    EXPECT_EQ(thrown([] {
                  planEnteral(1000, 100.5, {ProductForm::liquid, 100, {}}, {});
              }),
              "Karşılama yüzdesi 0-100 arasında olmalıdır.");
    EXPECT_EQ(thrown([] {
                  planEnteral(1000, 100, {ProductForm::liquid, 0, {}}, {});
              }),
              "Ürünün enerji değeri 0'dan büyük olmalıdır.");
    EXPECT_EQ(thrown([] {
                  planEnteral(1000, 100, {ProductForm::liquid, 100, 0.0}, {});
              }),
              "Ambalaj içeriği 0'dan büyük olmalıdır.");
}

TEST(EnteralCriteria, EspenBasisAndAdultThresholds) {
    // At 170 cm a BMI of 25 is 72.25 kg. The excess is 27.75 kg, 33 % of it is 9.1575 kg, and the
    // sum is 81.4075 kg.
    const EspenWeightBasis obese = espenWeightBasis(100, 170);
    EXPECT_TRUE(obese.adjusted);
    EXPECT_NEAR(obese.weightKg, 81.4075, 1e-9);
    EXPECT_EQ(obese.note,
              "VKİ 34.6 (≥30): hedefler ESPEN düzeltilmiş ağırlığıyla (81.4 kg = VKİ 25 ağırlığı + "
              "fazlanın %33'ü) hesaplandı; gerçek ağırlık aşırı beslemeye götürürdü.");
    // 85 kg at 170 cm is a BMI of about 29.4, just under the 30 where the adjustment starts.
    const EspenWeightBasis plain = espenWeightBasis(85, 170);
    EXPECT_FALSE(plain.adjusted);
    EXPECT_DOUBLE_EQ(plain.weightKg, 85);
    EXPECT_TRUE(plain.note.isEmpty());
    EXPECT_EQ(espenWeightBasis(120, 100).note,
              "Boy girilmedi: hedef gerçek ağırlıkla hesaplandı. Obez hastada bu değer YÜKSEK çıkar.");

    // 19.9 kg/m² at 170 cm.
    const double w199 = 19.9 * 1.7 * 1.7;
    // The threshold steps from 20 to 22 at age 70, so 21.5 is low at 70 but would not be at 69.
    EXPECT_TRUE(adultWeightCriterion(69, false, {}, 170, w199).lowBmi);
    EXPECT_EQ(adultWeightCriterion(69, false, {}, 170, w199).bmiThreshold, 20);
    EXPECT_EQ(adultWeightCriterion(70, false, {}, 170, 21.5 * 1.7 * 1.7).bmiThreshold, 22);
    EXPECT_TRUE(adultWeightCriterion(70, false, {}, 170, 21.5 * 1.7 * 1.7).lowBmi);
    // The loss must be strictly above its limit: 5 % when over6 is false, 10 % when it is true.
    // The last row shows that 5.1 % no longer counts once over6 is set.
    const struct {
        bool over6;
        double loss;
        bool met;
    } losses[] = {
        {false, 5, false}, {false, 5.1, true}, {true, 10, false}, {true, 10.1, true}, {true, 5.1, false}};
    for (const auto& l : losses)
        EXPECT_EQ(adultWeightCriterion(50, l.over6, l.loss, 170, 70).weightLossMet, l.met) << l.loss;
    EXPECT_FALSE(adultWeightCriterion(50, false, std::nullopt, 170, 70).weightLossMet);

    AdultWeightCriterion c;
    // The first flag alone gives a positive verdict. Without it the other two flags are not
    // enough: the weight criterion must be met as well.
    EXPECT_TRUE(adultVerdict(c, true, false, false));
    EXPECT_FALSE(adultVerdict(c, false, true, true));
    c.lowBmi = true;
    EXPECT_TRUE(adultVerdict(c, false, true, true));
    EXPECT_EQ(adultMissing(AdultWeightCriterion{}, false, true),
              QStringList({"kilo/VKİ ölçütü", "eşlik eden hastalık/travma"}));
}

TEST(EnteralCriteria, ChildBasisAgeLimitsAndTheMinusTwoLine) {
    // Table state outlives a test, so it is reset and the asset root replaced before load();
    // otherwise the load could reflect what an earlier test left behind.
    WhoLms::resetForTests();
    AssetBundle::setRoot({});
    ASSERT_TRUE(WhoLms::load().loaded);
    // With 30.4375 days to a month, 60 months is 1826.25 days. Day 1826 is the last judged by
    // weight for age, day 1827 the first judged by BMI for age.
    EXPECT_EQ(childSutCriterion(WhoSex::girl, 1826, 105, 16).basis, ChildBasis::weightForAge);
    const ChildCriterion older = childSutCriterion(WhoSex::girl, 1827, 105, 16);
    EXPECT_EQ(older.basis, ChildBasis::bmiForAge);
    EXPECT_NEAR(*older.bmi, 16 / (1.05 * 1.05), 1e-12);
    // Eighteen years of 365.25 days is 6574.5 days, so 6574 still counts as a child and 6575 is
    // refused.
    EXPECT_NO_THROW(childSutCriterion(WhoSex::boy, 6574, 170, 60));
    EXPECT_EQ(thrown([] { childSutCriterion(WhoSex::boy, 6575, 170, 60); }),
              "18 yaş ve üstü için yetişkin ölçütü kullanılır.");
    EXPECT_EQ(thrown([] { childSutCriterion(WhoSex::boy, -1, 70, 8); }), "Yaş negatif olamaz.");
    WhoLms::resetForTests();

    // Weight for age is built in: no table is needed under 60 months.
    const double months = 400 / 30.4375;
    // The weight is worked back from the z-score with the LMS values for the same age, which puts
    // the child exactly on -2. That does not meet the criterion and -2.01 does, so the comparison
    // is strict.
    const Lms lms = whoWfaLms(WhoSex::boy, months);
    const ChildCriterion at2 = childSutCriterion(WhoSex::boy, 400, 80, lmsValueAtZ(lms, -2.0));
    EXPECT_DOUBLE_EQ(at2.zScore, -2.0);
    EXPECT_FALSE(at2.met);
    EXPECT_TRUE(childSutCriterion(WhoSex::boy, 400, 80, lmsValueAtZ(lms, -2.01)).met);
}

TEST(EnteralScreenChecks, OrderAndMessages) {
    EnteralInput in = adultInput();
    // Filling only one of daily need and product energy is an error, while leaving both blank
    // skips the plan, as the last row shows.
    const struct {
        QString daily, energy, coverage, package, packages, expected;
    } cases[] = {
        {"1500", "", "100", "", "", "Ürünün enerji değeri (kcal/100 mL) girilmelidir."},
        {"", "150", "100", "", "",
         "Günlük enerji ihtiyacı 0-10000 kcal arasında olmalıdır (raporda yazan değer)."},
        {"1500", "150", "0", "", "", "Karşılama yüzdesi 1-100 arasında olmalıdır."},
        {"1500", "150", "0.5", "", "", ""},
        {"1500", "150", "100", "", "3", "Reçete kontrolü için ambalaj içeriğini de girin."},
        {"1500", "150", "100", "500", "0", "Reçetedeki ambalaj adedi pozitif bir tam sayı olmalıdır."},
        {"1500", "150", "100", "500", "2.5", "Reçetedeki ambalaj adedi pozitif bir tam sayı olmalıdır."},
        {"1500", "150", "100", "-5", "", "Ambalaj içeriği 0'dan büyük olmalıdır."},
        {"", "", "100", "", "", ""},
    };
    for (const auto& c : cases) {
        in.dailyKcal = c.daily;
        in.productKcal = c.energy;
        in.coverage = c.coverage;
        in.packageSize = c.package;
        in.packages = c.packages;
        EXPECT_EQ(errorOf(in), c.expected) << c.daily.toStdString() << "/" << c.energy.toStdString();
    }
    in.dailyKcal = in.productKcal = "";
    const auto alone = std::get<EnteralCalculation>(calculateEnteral(in));
    EXPECT_TRUE(alone.adult);
    EXPECT_FALSE(alone.plan);

    // Each bad value is put right before the next is set, so only one field is wrong at a time.
    in.height = "29";
    EXPECT_EQ(errorOf(in), "Boy 30-250 cm arasında olmalıdır.");
    in.height = "170";
    in.weight = "401";
    EXPECT_EQ(errorOf(in), "Ağırlık 0-400 kg arasında olmalıdır.");
    in.weight = "70";
    in.age = "17";
    EXPECT_EQ(errorOf(in), "Yetişkin yaşı 18-120 arasında olmalıdır.");
    in.age = "40";
    in.lossPercent = "101";
    EXPECT_EQ(errorOf(in), "Kilo kaybı yüzdesi 0-100 arasında olmalıdır.");

    EnteralInput child;
    child.height = "90";
    child.weight = "12";
    child.measurement = QDate(2026, 12, 14);
    EXPECT_EQ(errorOf(child), "Doğum tarihini seçin.");
    child.birth = QDate(2026, 12, 15);
    EXPECT_EQ(errorOf(child), "Doğum tarihi ölçüm tarihinden sonra olamaz.");
    child.birth = QDate(2026, 12, 14);  // 0 days: weight for age at 0 months
    EXPECT_EQ(std::get<EnteralCalculation>(calculateEnteral(child)).child->basis, ChildBasis::weightForAge);
}

TEST(EnteralScreenChecks, ChildrenUnderFiveNeedNoTableFile) {
    test::WhoFixture fx;
    fx.remove("bmi_girls_daily");
    EnteralInput child;
    child.height = "90";
    child.weight = "12";
    child.measurement = QDate(2026, 12, 14);
    // At 30 months weight for age applies and the removed file is not missed; at 70 months BMI for
    // age needs the tables, and the error names that file.
    child.birth = child.measurement.addMonths(-30);
    EXPECT_TRUE(std::get<EnteralCalculation>(calculateEnteral(child)).child);
    child.birth = child.measurement.addMonths(-70);
    EXPECT_EQ(errorOf(child), "DSÖ tabloları yüklenemedi (assets/who/bmi_girls_daily.bin): dosya bulunamadı");
}

TEST(EnteralHints, FiftyOneYearOldWoman) {
    // The ranges start from the adjusted 81.4075 kg: 20 to 30 kcal per kg gives 1628 to 2442, and
    // 1.0 to 1.5 g of protein per kg gives 81 to 122.
    const std::optional<AdultHints> h = adultHints("170", "100", "51", false);
    ASSERT_TRUE(h);
    EXPECT_EQ(enteralNumber(h->espenKcalRange.first), "1628");
    EXPECT_EQ(enteralNumber(h->espenKcalRange.second), "2442");
    EXPECT_EQ(enteralNumber((h->espenKcalRange.first + h->espenKcalRange.second) / 2), "2035");
    EXPECT_EQ(enteralNumber(h->espenProteinRange.first), "81");
    EXPECT_EQ(enteralNumber(h->espenProteinRange.second), "122");
    // Mifflin takes the real weight, not the adjusted one: 10 × 100 + 6.25 × 170 - 5 × 51 - 161 =
    // 1646.5, shown as 1647.
    EXPECT_DOUBLE_EQ(h->mifflin, 1646.5);
    EXPECT_EQ(enteralNumber(h->mifflin), "1647");
    EXPECT_FALSE(adultHints("29", "100", "51", false));
    EXPECT_FALSE(adultHints("170", "100", "17", false));
    EXPECT_EQ(enteralNumber(312.50, 1), "312.5");
    EXPECT_EQ(enteralNumber(1000.0, 1), "1000");
}
