#pragma once

#include <QString>
#include <variant>

namespace davo {

// Alcohol for compounding: dilution with water and the cross rule (strengths taken as v/v,
// volumes added without contraction), and the correction of a glass alcoholmeter's reading to the
// true strength at 20 °C by the OIML R 22 (1975) density formula. Every function is pure and
// throws std::invalid_argument with a Turkish message for an argument it cannot take; a NaN fails
// the range check of its argument.

struct AlcoholDilution {
    double targetPercent = 0;
    double totalVolumeMl = 0;
    double stockPercent = 0;
    double stockVolumeMl = 0;  // of the alcohol at hand
    double waterVolumeMl = 0;  // theoretical: contraction ignored
};

struct AlcoholAlligation {
    double highPercent = 0;
    double lowPercent = 0;  // 0 is water
    double targetPercent = 0;
    double highParts = 0;
    double lowParts = 0;
    double highVolumeMl = 0;
    double lowVolumeMl = 0;
};

struct AlcoholmeterCorrection {
    double readingPercent = 0;
    double temperatureC = 0;
    double truePercent = 0;  // by volume at 20 °C
    double massPercent = 0;  // 100 × mass fraction
    double density20 = 0;    // kg/m³ at 20 °C
};

// Whether the density coefficients are all present; without them the alcoholmeter correction
// and the density functions refuse to run (std::logic_error with alcoholmeterUnavailableMessage).
bool alcoholmeterTableComplete();
QString alcoholmeterUnavailableMessage();

// Density in kg/m³ of a water-ethanol mixture of mass fraction p (0..1) at t °C (−20..+40).
double ethanolWaterDensity(double massFraction, double temperatureC);
// Strength by volume at 20 °C (0..100) → mass fraction, by a 60-step bisection (0 gives 2⁻⁶¹).
double volumePercentToMassFraction(double volumePercent);
// Mass fraction → strength by volume at 20 °C.
double massFractionToVolumePercent(double massFraction);

// Reading in %vol (0..100) at a liquid temperature of 0..40 °C → the true strength at 20 °C.
// Throws when no water-ethanol mixture gives that reading at that temperature.
AlcoholmeterCorrection correctAlcoholmeterReading(double readingPercent, double temperatureC);

// C1·V1 = C2·V2: how much of the alcohol at hand makes the wanted volume at the wanted strength.
AlcoholDilution computeAlcoholDilution(double targetPercent, double totalVolumeMl, double stockPercent);

// The cross rule: high and low strength mixed to the wanted one in the given total volume.
AlcoholAlligation computeAlcoholAlligation(double highPercent, double lowPercent, double targetPercent,
                                           double totalVolumeMl);

// --- what the alcohol calculator's tabs do with their fields

// A strength as the screen writes it: two decimals, trailing zeros and point dropped (70, 70.5).
QString alcoholPercentText(double value);
// A volume as the screen writes it: one decimal, a trailing ".0" dropped (100, 72.9).
QString alcoholVolumeText(double value);

// Each reads its fields with parseCalcNumber (empty or unreadable counts as missing), tests the
// screen's rules in order and gives the first failing message or the result. Never throws.
std::variant<QString, AlcoholDilution> dilutionFromFields(const QString& target, const QString& volume,
                                                          const QString& stock);
std::variant<QString, AlcoholAlligation> alligationFromFields(const QString& high, const QString& low,
                                                              const QString& target, const QString& volume);
// An impossible reading is reworded to name the reading and the temperature; without the full
// coefficient table the answer is alcoholmeterUnavailableMessage.
std::variant<QString, AlcoholmeterCorrection> alcoholmeterFromFields(const QString& reading,
                                                                     const QString& temperature);

}  // namespace davo
