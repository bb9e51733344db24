/*
 * Checks the child dose calculator at two levels. Most cases go through calculatePediatricDose,
 * which takes the texts as typed on the screen and gives back either a result or a message;
 * errorOf and resultOf unwrap one side of that variant each. The last test calls
 * computePediatricDose with plain numbers, where refusals arrive as std::invalid_argument with
 * wording of their own. Expected figures are worked by hand, and message texts are compared in
 * full, so a changed word breaks a test.
 */
#include "calculators/pediatric_dose.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace davo;

namespace {

// The defaults describe an uncapped dose given three times a day: an empty maximum text means that
// no daily limit applies, not that the limit is zero.
PediatricDoseInput input(const char* weight, const char* mgPerKg, int times = 3,
                         DoseType type = DoseType::perDose, const char* max = "") {
    PediatricDoseInput in;
    in.weight = weight;
    in.mgPerKg = mgPerKg;
    in.timesPerDay = times;
    in.doseType = type;
    in.maxDaily = max;
    return in;
}

// An empty string stands for "accepted", so comparing with "" asserts that the input passed the
// checks.
QString errorOf(const PediatricDoseInput& in) {
    const auto outcome = calculatePediatricDose(in);
    const auto* message = std::get_if<QString>(&outcome);
    return message ? *message : QString();
}

// A wrong outcome is recorded as a failure that shows the message, then a default result is
// returned. The test thus goes on to its other checks instead of stopping on the exception
// std::get would throw.
PediatricDoseResult resultOf(const PediatricDoseInput& in) {
    const auto outcome = calculatePediatricDose(in);
    EXPECT_TRUE(std::holds_alternative<PediatricDoseResult>(outcome)) << errorOf(in).toStdString();
    return std::holds_alternative<PediatricDoseResult>(outcome) ? std::get<PediatricDoseResult>(outcome)
                                                                : PediatricDoseResult{};
}

}  // namespace

TEST(PediatricDose, DosesCapAndLiquid) {
    // 12.5 kg × 15 mg/kg = 187.5 mg a dose, and three doses make 562.5 mg a day.
    const PediatricDoseResult perDose = resultOf(input("12.5", "15"));
    EXPECT_DOUBLE_EQ(perDose.perDoseMg, 187.5);
    EXPECT_DOUBLE_EQ(perDose.dailyMg, 562.5);
    EXPECT_FALSE(perDose.perDoseMl);

    // The same 187.5 mg is now the whole day's amount, so each of the three doses is a third of
    // it, 62.5 mg.
    const PediatricDoseResult perDay = resultOf(input("12.5", "15", 3, DoseType::perDay));
    EXPECT_DOUBLE_EQ(perDay.dailyMg, 187.5);
    EXPECT_DOUBLE_EQ(perDay.perDoseMg, 62.5);

    // 40 × 15 = 600 mg four times a day is 2400 mg. The 2000 mg cap replaces the daily figure and
    // is shared out again as 500 mg a dose, while rawDailyMg keeps the uncapped 2400.
    const PediatricDoseResult capped = resultOf(input("40", "15", 4, DoseType::perDose, "2000"));
    EXPECT_TRUE(capped.capped);
    EXPECT_DOUBLE_EQ(capped.dailyMg, 2000);
    EXPECT_DOUBLE_EQ(capped.perDoseMg, 500);
    EXPECT_DOUBLE_EQ(capped.rawDailyMg, 2400);
    EXPECT_FALSE(resultOf(input("40", "15", 4, DoseType::perDose, "2400")).capped);  // equal is not above

    // 250 mg in 5 mL is 50 mg per mL, so a 150 mg dose takes 3 mL and the day 9 mL.
    PediatricDoseInput liquid = input("10", "15");
    liquid.form = DrugForm::liquid;
    liquid.concentrationMg = "250";
    liquid.concentrationMl = "5";
    const PediatricDoseResult ml = resultOf(liquid);
    EXPECT_DOUBLE_EQ(ml.perDoseMg, 150);
    EXPECT_DOUBLE_EQ(*ml.perDoseMl, 3);
    EXPECT_DOUBLE_EQ(ml.dailyMg, 450);
    EXPECT_DOUBLE_EQ(*ml.dailyMl, 9);

    // The liquid figures follow the capped doses.
    liquid.maxDaily = "300";
    // 300 mg a day over three doses is 100 mg, which is 2 mL at 50 mg per mL.
    EXPECT_DOUBLE_EQ(*resultOf(liquid).perDoseMl, 2);
}

TEST(PediatricDose, NumberTexts) {
    // 12.25 is exact in binary, so this is a true tie: it must round up to 12.3, where rounding
    // half to even would give 12.2. The smaller 7.25 keeps both decimals, and whole numbers lose
    // their trailing zeros.
    EXPECT_EQ(doseMg(12.25), "12.3 mg");
    EXPECT_EQ(doseMg(7.25), "7.25 mg");
    EXPECT_EQ(doseMg(2000), "2000 mg");
    EXPECT_EQ(doseMg(187.5), "187.5 mg");
    EXPECT_EQ(doseMl(0.45), "0.45 mL");
    EXPECT_EQ(doseMl(3), "3 mL");
    EXPECT_EQ(doseNumber(0.456), "0.46");
    EXPECT_EQ(doseNumber(15), "15");
    EXPECT_EQ(doseNumber(12.5), "12.5");
}

TEST(PediatricDose, ScreenChecksInOrder) {
    const QString weightMessage =
        "Kilo, 0'dan büyük bir sayı olmalıdır (kg, örn. 12.5). Sıfır veya negatif kilo girilemez.";
    EXPECT_EQ(errorOf(input("0", "15")), weightMessage);
    EXPECT_EQ(errorOf(input("-1", "15")), weightMessage);
    // NaN compares false with every number, so a plain "not above zero" refusal written as weight
    // <= 0 would let it through.
    EXPECT_EQ(errorOf(input("nan", "15")), weightMessage);
    // Both ends of the weight range are themselves accepted.
    for (const char* ok : {"0.3", "150"}) EXPECT_EQ(errorOf(input(ok, "15")), "") << ok;
    // The message prints the parsed number rather than the typed text, which is why "200" comes
    // back as "200.0".
    for (auto [typed, shown] : {std::pair{"0.29", "0.29"}, {"150.5", "150.5"}, {"200", "200.0"}})
        EXPECT_EQ(errorOf(input(typed, "15")), QString("Kilo 0.3-150 kg arasında olmalıdır. Girilen ") +
                                                   shown + " kg olası değil; birimi (kg) kontrol edin.");
    EXPECT_EQ(errorOf(input("10", "")), "Doz (mg/kg), 0'dan büyük bir sayı olmalıdır (örn. 15).");
    EXPECT_EQ(errorOf(input("10", "1000")), "");
    EXPECT_EQ(errorOf(input("10", "1000.5")),
              "Doz 1000 mg/kg'ı aşamaz. Girilen 1000.5 mg/kg olası değil; birimi kontrol edin.");

    // The mL text is still empty here, and a liquid needs both halves of the concentration.
    PediatricDoseInput liquid = input("10", "15");
    liquid.form = DrugForm::liquid;
    liquid.concentrationMg = "250";
    EXPECT_EQ(errorOf(liquid),
              "Sıvı konsantrasyonunda mg ve mL değerleri 0'dan büyük olmalıdır (örn. 250 mg / 5 mL).");
    liquid.concentrationMl = "1001";
    EXPECT_EQ(errorOf(liquid),
              "Konsantrasyon değerleri olası değil (mg ≤ 100000, mL ≤ 1000). Girişi kontrol edin.");
    liquid.form = DrugForm::solid;  // hidden concentration texts are not read
    EXPECT_EQ(errorOf(liquid), "");

    EXPECT_EQ(errorOf(input("10", "15", 3, DoseType::perDose, "abc")),
              "Maksimum günlük doz, 0'dan büyük bir sayı olmalıdır (mg) veya boş bırakılmalıdır.");
    EXPECT_EQ(errorOf(input("10", "15", 3, DoseType::perDose, "0")),
              "Maksimum günlük doz, 0'dan büyük bir sayı olmalıdır (mg) veya boş bırakılmalıdır.");
    // A blank maximum counts as no maximum, unlike "abc" or "0", which are refused above.
    EXPECT_FALSE(resultOf(input("10", "15", 3, DoseType::perDose, "   ")).maxDailyMg);
}

TEST(PediatricDose, ComputationRefusals) {
    // Returns an empty string when nothing is thrown. An exception of another type is not caught
    // here and fails the test.
    auto messageOf = [](auto&& call) -> std::string {
        try {
            call();
        } catch (const std::invalid_argument& e) {
            return e.what();
        }
        return {};
    };
    const auto solid = DrugForm::solid;
    const auto per = DoseType::perDose;
    EXPECT_EQ(messageOf([&] { computePediatricDose(0, 15, per, 3, solid, {}, {}, {}); }),
              "Kilo 0'dan büyük olmalıdır.");
    EXPECT_EQ(messageOf([&] { computePediatricDose(10, -1, per, 3, solid, {}, {}, {}); }),
              "Doz (mg/kg) 0'dan büyük olmalıdır.");
    // Five times a day is refused although it lies between the accepted 3 and 6, so the frequency
    // is checked against set values, not a range.
    EXPECT_EQ(messageOf([&] { computePediatricDose(10, 15, per, 5, solid, {}, {}, {}); }),
              "Geçersiz kullanım sıklığı: 5");
    // 0.0 is a maximum that is present but invalid; the {} in the other calls means none was
    // given.
    EXPECT_EQ(messageOf([&] { computePediatricDose(10, 15, per, 3, solid, {}, {}, 0.0); }),
              "Maksimum günlük doz 0'dan büyük olmalıdır.");
    EXPECT_EQ(messageOf([&] { computePediatricDose(10, 15, per, 3, DrugForm::liquid, 250.0, {}, {}); }),
              "Sıvı konsantrasyonundaki mg ve mL değerleri 0'dan büyük olmalıdır.");
    EXPECT_EQ(messageOf([&] { computePediatricDose(10, 15, per, 6, solid, {}, {}, {}); }), "");
}
