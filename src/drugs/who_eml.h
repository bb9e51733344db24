#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace davo {

// AWaRe groups of antibiotics, in the order the drug card colours them.
enum class AwareGroup { Access, Watch, Reserve };
QString awareLabel(AwareGroup group);
QString awareMeaning(AwareGroup group);

// One row of the WHO essential-medicines table, keyed by ATC code.
struct WhoEmlEntry {
    QString substance;  // in English, as the list writes it
    QString section;    // the list's section heading in English
    std::optional<AwareGroup> aware;
};

// The shipped table, "assets/data/who_eml.txt". It holds the antibiotics of the Model Lists
// only (no source of the other sections is at hand); the data-source registry and the card
// cite these texts.
extern const QString kWhoEmlAssetPath;
inline constexpr const char* kWhoEmlCoverage =
    "Yalnız antibiyotikler: DSÖ AWaRe 2023 sınıflamasında EML 2023 veya EMLc 2023 listesinde "
    "olanlar; listenin diğer bölümleri yok.";
inline constexpr const char* kWhoEmlLicence = "CC BY-NC-SA 3.0 IGO";
inline constexpr const char* kWhoEmlRetrievedDate = "26.09.2026";

std::optional<WhoEmlEntry> whoEmlFor(const std::optional<QString>& atc);
// The first row whose substance folds to the same key as the text.
std::optional<WhoEmlEntry> whoEmlByName(const std::optional<QString>& substance);

// ATC codes withdrawn and the codes that replaced them.
// A code as the tables key it: white space removed, upper case.
QString normalisedAtc(const QString& code);
// The current code of a withdrawn one, one step; any other code normalised (no white space,
// upper case). None for none or a blank text.
std::optional<QString> atcGuncel(const std::optional<QString>& code);
// The code, its current code when it changed, then the other old codes of that current code.
QStringList atcEsKodlari(const QString& code);
// The change table as pairs of old and current code, in table order.
QList<QPair<QString, QString>> atcChangeTable();

// Tests hand the parser a table of their own; none goes back to the shipped file.
void setWhoEmlTableForTests(const std::optional<QString>& table);

}  // namespace davo
