#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace davo {

// The index of the Turkish Pharmacopoeia (Türk Farmakopesi 2017 with its supplements 7.1 to 7.3)
// built into the program as a "|"-separated text table, ":/drugs/turk_farmakopesi.txt":
//
//   kind code | TF number | Turkish | English | Latin | source text | places printed (";"-separated)
//
// The kind code is "TFB" (monograph), "TFM" (compounding monograph) or "TFA" (general chapter);
// an unknown code reads as a monograph. Lines with fewer than seven columns are skipped. The
// monograph texts themselves are not in the program.
//
// The shipped table is a sample: besides a few rows of the published index it holds the names of
// some monographs without their numbers and pages, and the screens say so.
inline constexpr bool kTurkFarmakopesiOrnek = true;
// The day the index was taken from the agency's site; it stays with the table.
inline constexpr const char* kTurkFarmakopesiTarihi = "06.10.2026";
inline constexpr const char* kTurkFarmakopesiDizinAdi = "TİTCK Türk Farmakopesi 2017 ve Ek 7.1–7.3 dizinleri";

enum class TfTur { monograf, majistral, genel };

struct TfTurBilgisi {
    TfTur tur;
    const char* kod;
    QString etiket;
};
// The kinds in the order the index screen offers them.
const QList<TfTurBilgisi>& tfTurleri();
QString tfTurEtiketi(TfTur tur);

// How a substance of a drug found its monographs: the same normalised name, the same once
// hydrate words are left out, or the same once hydrate and salt words are left out.
enum class TfEslesme { tam, hidrat, tuz };

struct TfKayit {
    TfTur tur = TfTur::monograf;
    QString tfNo;
    QString turkce;
    QString ingilizce;
    QString latince;
    QString kaynak;
    QStringList yayinYerleri;

    // The Turkish name, or the English one when there is no Turkish name.
    QString ad() const;
    // The source pharmacopoeia in words, with its reference: "Avrupa Farmakopesi · EP-01/2008:20428".
    QString kaynakAdi() const;

    bool operator==(const TfKayit&) const = default;
};

struct TfIlacEslesmesi {
    QString arama;  // the substance text that matched, trimmed
    TfEslesme eslesme = TfEslesme::tam;
    QList<TfKayit> kayitlar;  // in table order
};

// The parsed table, built on the first call and kept for the run.
const QList<TfKayit>& turkFarmakopesiKayitlari();
// One entry per substance of the text that matched a monograph, in the order of the substances
// ("+", ",", ";" and "/" separate them); a record found for an earlier substance is not repeated.
QList<TfIlacEslesmesi> turkFarmakopesiFor(const std::optional<QString>& etkenMadde);
// Records in table order whose folded names and number contain every word of the folded query;
// every record (of the kind, when one is given) for a query without words.
QList<TfKayit> turkFarmakopesiAra(const QString& sorgu, std::optional<TfTur> tur = std::nullopt);

// "TF 2017 Cilt III s. 1495 (TFB-01/2016:00001)" without its bracketed number at the end.
QString yayinYeriKisa(const QString& yayinYeri);

// The host of the agency's pharmacopoeia site named beside the index; a setting.
QString turkFarmakopesiSitesi();

// Tests hand in a table of their own; none goes back to the shipped one.
void setTurkFarmakopesiTableForTests(const std::optional<QString>& table);

}  // namespace davo
