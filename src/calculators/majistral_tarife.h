#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace davo {

class DataBox;

// The compounding tariff as the pharmacist types it: no amount ships with the program.

enum class MajistralBirim { gram, adet };

struct MajistralPreparat {
    QString id;
    QString ad;
    MajistralBirim birim = MajistralBirim::gram;
    double tutar = 0;           // base labour (gram) or labour per piece (adet), TL
    double ustLimit = 0;        // grams covered by the base labour
    double bolunmusMiktar = 0;  // grams in one extra block
    double bolunmusTutar = 0;   // TL per full extra block
    double ggp = 0;             // overhead share, TL

    // In use: a labour or an overhead amount is above 0.
    bool dolu() const { return tutar > 0 || ggp > 0; }
    bool operator==(const MajistralPreparat&) const = default;
};

struct MajistralTarife {
    std::optional<QString> tarih;
    double sterilizasyon = 0;
    double tartiUcreti = 0;
    double kdvOrani = 0.1;
    double nobetCarpani = 1.5;
    QList<MajistralPreparat> preparatlar = builtInTypes();

    // The ten preparation types in their fixed order, all amounts 0.
    static QList<MajistralPreparat> builtInTypes();

    // Never fails: a missing, damaged or hand-edited text gives the defaults, member by member.
    static MajistralTarife fromJson(const std::optional<QString>& text);
    QString toJson() const;

    bool bos() const;
    std::optional<MajistralPreparat> preparat(const QString& id) const;

    // Replaces the given fields; a date that is not given keeps the current one.
    struct Degisiklik {
        std::optional<QList<MajistralPreparat>> preparatlar;
        std::optional<QString> tarih;
        std::optional<double> kdvOrani;
        std::optional<double> nobetCarpani;
        std::optional<double> sterilizasyon;
        std::optional<double> tartiUcreti;
    };
    MajistralTarife copyWith(const Degisiklik& d) const;

    bool operator==(const MajistralTarife&) const = default;
};

// Keeps the tariff as one JSON text under "majistral_tarife" in the settings box.
struct MajistralTarifeRepository {
    static constexpr const char* kKey = "majistral_tarife";

    // The default tariff when the box is closed or nothing is stored.
    static MajistralTarife read();
    // Both throw when the settings box is closed or refuses the change, so a caller never
    // reports a save that did not happen.
    static void write(const MajistralTarife& tarife);
    static void clear();

    // Tests: the box to use in place of the settings box (nullptr: the settings box again).
    static void useBoxForTests(DataBox* box);
};

struct MajistralHammadde {
    double miktar = 0;
    double birimFiyat = 0;
    bool tarti = true;
};

struct MajistralGirdi {
    QString preparatId;
    double miktar = 0;
    QList<MajistralHammadde> hammaddeler;
    double mustahzar = 0;
    double ambalaj = 0;
    bool steril = false;
    bool nobet = false;
};

struct MajistralSonuc {
    double iscilik = 0;
    int ilaveBlok = 0;
    double ggp = 0;
    double hammadde = 0;
    double tarti = 0;
    double mustahzar = 0;
    double steril = 0;
    double ambalaj = 0;
    double araToplam = 0;
    double kdv = 0;
    double nobetFarki = 0;
    double genelToplam = 0;
};

struct MajistralIscilik {
    int ilaveBlok = 0;
    double tutar = 0;
};

MajistralIscilik majistralIscilik(const MajistralPreparat& preparat, double miktar);
// The breakdown, or the Turkish message of the failed check.
std::variant<QString, MajistralSonuc> majistralHesapla(const MajistralTarife& tarife,
                                                       const MajistralGirdi& girdi);

// "1.234,50": kuruş rounded halves away from zero, "-" before any negative amount.
QString majistralTl(double x);
// The compounding screens' number reading: "." groups thousands, "," is the decimal point;
// anything unreadable is 0.
double majistralOku(const QString& text);

}  // namespace davo
