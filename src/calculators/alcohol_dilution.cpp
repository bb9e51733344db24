/*
 * Computes alcohol dilutions, two-strength mixtures and alcoholmeter corrections, each in two
 * layers. The compute and correct functions take numbers and throw on bad arguments; the
 * FromFields functions parse text, test the same limits with messages for the screen, and only
 * then call them. The correction rests on ethanolWaterDensity, a polynomial over the coefficient
 * table, which is inverted by bisection because it is only evaluated forwards. The one value kept
 * between calls is the density of pure ethanol at 20 °C.
 */
#include "calculators/alcohol_dilution.h"

#include <optional>
#include <stdexcept>

#include "calculators/calc_number.h"
#include "calculators/oiml_r22_table.h"
#include "utils/money_format.h"

namespace davo {

namespace {

[[noreturn]] void reject(const char* message) {
    throw std::invalid_argument(message);
}

// Throws std::logic_error rather than std::invalid_argument, so a handler for bad arguments does
// not mistake an incomplete table for an impossible reading.
void requireTable() {
    if (!oiml_r22::kComplete) throw std::logic_error(alcoholmeterUnavailableMessage().toStdString());
}

// Σ c_k · pᵏ for k = 1..n, each power by repeated multiplication.
template <std::size_t N>
double powerSeriesFromFirst(const std::array<double, N>& c, double p) {
    // The power starts at p, not 1, so c[0] belongs to p¹ and the whole series is 0 at p = 0.
    double sum = 0;
    double power = p;
    for (double value : c) {
        sum += value * power;
        power *= p;
    }
    return sum;
}

// Kept for the run once computed: the density of pure ethanol at 20 °C.
double rhoEthanol20() {
    // Initialised on the first call. If the density function throws, the static stays unset and
    // the next call tries again.
    static const double value = ethanolWaterDensity(1.0, 20.0);
    return value;
}

// The mass fraction whose density at t is `density`: 60 halvings of [0, 1], the midpoint of the
// last interval. Density falls as the mass fraction rises.
double massFractionForDensity(double density, double temperatureC) {
    // The sought fraction must lie between lo and hi from the start, which the caller ensures by
    // comparing with the densities at 0 and 1. Outside that range the loop would quietly close in
    // on one end instead of failing.
    double lo = 0;
    double hi = 1;
    for (int step = 0; step < 60; ++step) {
        const double mid = (lo + hi) / 2;
        if (ethanolWaterDensity(mid, temperatureC) <= density)
            hi = mid;
        else
            lo = mid;
    }
    return (lo + hi) / 2;
}

}  // namespace

bool alcoholmeterTableComplete() {
    return oiml_r22::kComplete;
}

QString alcoholmeterUnavailableMessage() {
    return QStringLiteral("OIML R 22 katsayıları eksik; alkolmetre düzeltmesi yapılamıyor.");
}

double ethanolWaterDensity(double p, double t) {
    // The range is tested in negated form because every comparison with NaN is false, so NaN is
    // rejected too.
    if (!(p >= 0 && p <= 1)) reject("Kütlece alkol oranı 0-1 arasında olmalıdır.");
    if (!(t >= -20 && t <= 40)) reject("Sıcaklık \u221220 ile +40 °C arasında olmalıdır.");
    requireTable();
    // The formula works with the distance from 20 °C. At 20 °C d is 0, and only the kA terms below
    // remain.
    const double d = t - 20;
    double sum = 0;
    // Unlike the other series this one starts at power 1, so kA[0] alone is the density at p = 0
    // and 20 °C.
    double power = 1;
    for (double a : oiml_r22::kA) {
        sum += a * power;
        power *= p;
    }
    // The variable is reused for powers of d, so kB[0] goes with d¹.
    power = d;
    for (double b : oiml_r22::kB) {
        sum += b * power;
        power *= d;
    }
    // Mixed terms: the series of kC1 is multiplied by d, that of kC2 by d², and so on to d⁵. Each
    // dPower step must stay between its two sums.
    double dPower = d;
    sum += dPower * powerSeriesFromFirst(oiml_r22::kC1, p);
    dPower *= d;
    sum += dPower * powerSeriesFromFirst(oiml_r22::kC2, p);
    dPower *= d;
    sum += dPower * powerSeriesFromFirst(oiml_r22::kC3, p);
    dPower *= d;
    sum += dPower * powerSeriesFromFirst(oiml_r22::kC4, p);
    dPower *= d;
    sum += dPower * powerSeriesFromFirst(oiml_r22::kC5, p);
    return sum;
}

double massFractionToVolumePercent(double p) {
    // p times the mixture's density is the ethanol mass per volume; dividing by the density of
    // pure ethanol turns it into a volume share. p = 0 gives 0 and p = 1 gives 100.
    return 100 * p * ethanolWaterDensity(p, 20) / rhoEthanol20();
}

double volumePercentToMassFraction(double v) {
    if (!(v >= 0 && v <= 100)) reject("Alkol derecesi 0-100 arasında olmalıdır.");
    double lo = 0;
    double hi = 1;
    for (int step = 0; step < 60; ++step) {
        const double mid = (lo + hi) / 2;
        // The strength by volume rises with the mass fraction, so reaching v moves the upper end
        // down. In massFractionForDensity the same move follows from a density that is low enough.
        // After 60 halvings the interval is 2⁻⁶⁰ wide.
        if (v <= massFractionToVolumePercent(mid))
            hi = mid;
        else
            lo = mid;
    }
    return (lo + hi) / 2;
}

AlcoholmeterCorrection correctAlcoholmeterReading(double r, double t) {
    if (!(r >= 0 && r <= 100)) reject("Okunan derece 0-100 arasında olmalıdır.");
    if (!(t >= 0 && t <= 40)) reject("Sıcaklık 0 ile 40 °C arasında olmalıdır.");
    requireTable();
    // The scale is marked for 20 °C, so the reading is first turned into the density its mark
    // stands for there, whatever the liquid's temperature.
    const double markDensity = ethanolWaterDensity(volumePercentToMassFraction(r), 20);
    // The glass of the hydrometer expands too (25·10⁻⁶ per °C, cubic).
    const double liquidDensity = markDensity * (1 - (t - 20) * 0.000025);
    // Pure water and pure ethanol at t bound the densities a mixture can have. This test must come
    // before the bisection, which cannot report a density outside them.
    if (liquidDensity > ethanolWaterDensity(0, t) || liquidDensity < ethanolWaterDensity(1, t))
        reject("Bu okuma bu sıcaklıkta su-etanol karışımı için mümkün değildir.");
    const double p = massFractionForDensity(liquidDensity, t);
    // The values follow the field order of AlcoholmeterCorrection. Strength and density are both
    // taken at 20 °C from the mass fraction, which does not change with temperature.
    return {r, t, massFractionToVolumePercent(p), 100 * p, ethanolWaterDensity(p, 20)};
}

AlcoholDilution computeAlcoholDilution(double target, double volume, double stock) {
    if (!(stock > 0 && stock <= 100)) reject("Eldeki alkol derecesi 0-100 arasında olmalıdır.");
    if (!(target > 0 && target <= 100)) reject("İstenen alkol derecesi 0-100 arasında olmalıdır.");
    if (!(volume > 0)) reject("Hacim 0'dan büyük olmalıdır.");
    if (target > stock) reject("İstenen alkol derecesi, eldeki alkol derecesinden büyük olamaz.");
    // For 100 mL of 70% from 96% this is 70 × 100 / 96 = 72.92 mL, leaving 27.08 mL of water.
    // Equal strengths pass the checks and need no water.
    const double stockVolume = target * volume / stock;
    return {target, volume, stock, stockVolume, volume - stockVolume};
}

AlcoholAlligation computeAlcoholAlligation(double high, double low, double target, double volume) {
    for (double strength : {high, low, target})
        if (!(strength >= 0 && strength <= 100)) reject("Alkol dereceleri 0-100 arasında olmalıdır.");
    if (!(volume > 0)) reject("Hacim 0'dan büyük olmalıdır.");
    if (!(high > low)) reject("Yüksek derece, düşük dereceden büyük olmalıdır.");
    if (target < low || target > high) reject("İstenen derece, iki alkolün dereceleri arasında olmalıdır.");
    // Each part is the distance of the other strength from the target. 90% and 40% mixed to 70%
    // give 30 and 20 parts, so 100 mL takes 60 mL and 40 mL. The parts add up to high minus low,
    // which the strict check above keeps over 0 for the division.
    const double highParts = target - low;
    const double lowParts = high - target;
    const double parts = highParts + lowParts;
    return {high, low, target, highParts, lowParts, volume * highParts / parts, volume * lowParts / parts};
}

QString alcoholPercentText(double value) {
    // The two decimals guarantee a point, which stops the loop before it eats zeros of the whole
    // number: 100.00 becomes "100." and then "100".
    QString text = formatFixed(value, 2);
    while (text.endsWith(QLatin1Char('0'))) text.chop(1);
    if (text.endsWith(QLatin1Char('.'))) text.chop(1);
    return text;
}

QString alcoholVolumeText(double value) {
    QString text = formatFixed(value, 1);
    if (text.endsWith(QStringLiteral(".0"))) text.chop(2);
    return text;
}

namespace {

// The field's number, or none when it is empty or unreadable.
std::optional<double> field(const QString& text) {
    return parseCalcNumber(text);
}

// Limits only what is typed into the fields; the compute functions accept larger volumes.
constexpr double kMaxVolumeMl = 100000;

}  // namespace

std::variant<QString, AlcoholDilution> dilutionFromFields(const QString& targetText,
                                                          const QString& volumeText,
                                                          const QString& stockText) {
    // The checks below cover each condition computeAlcoholDilution rejects, which is why no
    // exception leaves here. A new condition there needs its own message here. The comparison of
    // the two strengths comes last, as it needs both to be valid.
    const auto w = field(targetText);
    const auto v = field(volumeText);
    const auto s = field(stockText);
    if (!w || !(*w > 0))
        return QStringLiteral("İstenen alkol derecesi, 0'dan büyük bir sayı olmalıdır (%, örn. 70).");
    if (*w > 100) return QStringLiteral("İstenen alkol derecesi 100'ü aşamaz.");
    if (!v || !(*v > 0))
        return QStringLiteral(
            "İstenen toplam hacim, 0'dan büyük bir sayı olmalıdır (mL, örn. 100). Negatif veya "
            "sıfır hacim girilemez.");
    if (*v > kMaxVolumeMl)
        return QStringLiteral("İstenen toplam hacim 100000 mL'yi aşamaz; birimi (mL) kontrol edin.");
    if (!s || !(*s > 0))
        return QStringLiteral("Eldeki alkol derecesi, 0'dan büyük bir sayı olmalıdır (%, örn. 96).");
    if (*s > 100) return QStringLiteral("Eldeki alkol derecesi 100'ü aşamaz.");
    if (*w > *s)
        return QStringLiteral("HATA: İstenen alkol derecesi (%") + alcoholPercentText(*w) +
               QStringLiteral("), eldeki alkol derecesinden (%") + alcoholPercentText(*s) +
               QStringLiteral(") büyük olamaz. Seyreltme ile derece yükseltilemez.");
    return computeAlcoholDilution(*w, *v, *s);
}

std::variant<QString, AlcoholAlligation> alligationFromFields(const QString& highText, const QString& lowText,
                                                              const QString& targetText,
                                                              const QString& volumeText) {
    const auto h = field(highText);
    const auto l = field(lowText);
    const auto t = field(targetText);
    const auto v = field(volumeText);
    // 0 is refused here but allowed for the lower strength, where it means water; the higher one
    // must exceed the lower anyway.
    if (!h || !(*h > 0) || *h > 100)
        return QStringLiteral("Yüksek dereceli alkol, 0-100 arasında bir sayı olmalıdır (%, örn. 90).");
    if (!l || *l < 0 || *l > 100)
        return QStringLiteral(
            "Düşük dereceli alkol, 0-100 arasında bir sayı olmalıdır (%, örn. 40; su için 0).");
    if (!(*h > *l))
        return QStringLiteral("HATA: Yüksek dereceli alkol (%") + alcoholPercentText(*h) +
               QStringLiteral("), düşük dereceli alkolden (%") + alcoholPercentText(*l) +
               QStringLiteral(") büyük olmalıdır.");
    if (!t || *t < 0 || *t > 100)
        return QStringLiteral("İstenen derece, 0-100 arasında bir sayı olmalıdır (%, örn. 70).");
    // Relies on the earlier check that the high strength exceeds the low one. A target equal to
    // either end is accepted and takes the whole volume from that alcohol.
    if (*t < *l || *t > *h)
        return QStringLiteral("HATA: İstenen derece (%") + alcoholPercentText(*t) +
               QStringLiteral("), iki alkolün dereceleri (%") + alcoholPercentText(*l) +
               QStringLiteral(" – %") + alcoholPercentText(*h) + QStringLiteral(") arasında olmalıdır.");
    if (!v || !(*v > 0))
        return QStringLiteral("İstenen toplam hacim, 0'dan büyük bir sayı olmalıdır (mL, örn. 100).");
    if (*v > kMaxVolumeMl)
        return QStringLiteral("İstenen toplam hacim 100000 mL'yi aşamaz; birimi (mL) kontrol edin.");
    return computeAlcoholAlligation(*h, *l, *t, *v);
}

std::variant<QString, AlcoholmeterCorrection> alcoholmeterFromFields(const QString& readingText,
                                                                     const QString& temperatureText) {
    const auto r = field(readingText);
    const auto c = field(temperatureText);
    if (!r || *r < 0 || *r > 100)
        return QStringLiteral("Alkolmetrede okunan derece, 0-100 arasında bir sayı olmalıdır (%, örn. 96).");
    if (!c || *c < 0 || *c > 40)
        return QStringLiteral("Sıcaklık, 0-40 °C arasında bir sayı olmalıdır (örn. 25).");
    // Must come before the call, since the handler below does not catch the std::logic_error of an
    // incomplete table. Field errors are still reported first.
    if (!alcoholmeterTableComplete()) return alcoholmeterUnavailableMessage();
    try {
        return correctAlcoholmeterReading(*r, *c);
    } catch (const std::invalid_argument&) {
        // Both ranges have been checked by now, so the exception can only mean that no mixture
        // gives this reading at this temperature.
        return QStringLiteral("HATA: %") + alcoholPercentText(*r) + QStringLiteral(" okuması ") +
               alcoholPercentText(*c) +
               QStringLiteral(
                   " °C'de su-alkol karışımı için mümkün değildir. Okumayı ve sıcaklığı kontrol edin.");
    }
}

}  // namespace davo
