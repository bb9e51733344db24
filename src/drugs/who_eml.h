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
    QString section;    // the list's section heading in English; empty for a route only classified
    std::optional<AwareGroup> aware;
    // "parenteral" or "oral" where the lists give the code different entries by route; empty
    // for an entry that holds for every form.
    QString route;

    // On the list itself, not only in the AWaRe classification.
    bool listed() const { return !section.isEmpty(); }
};

// The shipped table, "assets/data/who_eml.txt": every medicine of the 2023 Model Lists with the
// ATC codes WHO's eEML export gives it. The data-source registry and the card cite these texts.
// A medicine without an ATC code has a row with an empty code and is found by name only.
extern const QString kWhoEmlAssetPath;
inline constexpr const char* kWhoEmlCoverage =
    "DSÖ Temel İlaçlar Model Listesi 2023 (23. liste, 502 ilaç) ve Çocuklar için Model Liste 2023 "
    "(9. liste, 361 ilaç), bütün bölümleriyle; ATC kodları DSÖ eEML dışa aktarımından (13.04.2026), "
    "antibiyotiklerin AWaRe grubu DSÖ AWaRe 2023 sınıflamasından. ATC kodu olmayanlar (araç gereçler, "
    "bazı kombinasyonlar, insülin türleri) yalnız İngilizce adıyla bulunur.";
inline constexpr const char* kWhoEmlLicence = "CC BY-NC-SA 3.0 IGO";
inline constexpr const char* kWhoEmlRetrievedDate = "26.09.2026";

// The first row of the code (through its current and older codes).
std::optional<WhoEmlEntry> whoEmlFor(const std::optional<QString>& atc);
// Every row of the first of those codes the table holds, in table order: one, or one per route.
QList<WhoEmlEntry> whoEmlEntriesFor(const std::optional<QString>& atc);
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

// The table's "Kısmi tablo" line; none when it is complete.
std::optional<QString> whoEmlPartialNote();

// Tests hand the parser a table of their own; none goes back to the shipped file.
void setWhoEmlTableForTests(const std::optional<QString>& table);

}  // namespace davo
