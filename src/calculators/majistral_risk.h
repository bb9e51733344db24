#pragma once

#include <QList>
#include <QString>
#include <stdexcept>

namespace davo {

// The model risk assessment of a compounded preparation (Council of Europe CM/Res(2016)1, Note 1):
// five criteria each give a factor; their product above 100 is high risk (GMP), 100 or less low
// risk (PIC/S GPP).

// One value of a criterion as its card lists it.
struct MrSecenek {
    QString kod;     // "a", "b", …
    QString etiket;  // the text shown
    int faktor = 1;
};

enum class MrPreparatTuru {
    parenteral,
    gozTravmaCerrahi,
    inhalasyon,
    sterilSindirim,
    kutanTransdermal,
    sindirim,
    gozSaglam,
    kutanSterilDegil,
};
enum class MrFarmakolojikEtki { cokGuclu, guclu, hafif };
enum class MrHazirlamaIslemi { aseptikDolum, terminalSterilizasyon, cozmeKaristirma, seyreltme, yalnizDolum };
enum class MrTedarik { yalnizDis, cogunlukDis, icVeDis, cogunlukIc, yalnizIc };

// The values of each criterion in their fixed order; index i is the enumerator with value i.
const QList<MrSecenek>& mrPreparatTurleri();
const QList<MrSecenek>& mrFarmakolojikEtkiler();
const QList<MrSecenek>& mrHazirlamaIslemleri();
const QList<MrSecenek>& mrTedarikler();

const MrSecenek& mrSecenek(MrPreparatTuru value);
const MrSecenek& mrSecenek(MrFarmakolojikEtki value);
const MrSecenek& mrSecenek(MrHazirlamaIslemi value);
const MrSecenek& mrSecenek(MrTedarik value);

// A factor outside its bounds, named after the argument.
class MrRangeError : public std::out_of_range {
public:
    MrRangeError(QString name, int value, int min, int max, const QString& message);
    QString name;
    int value;
    int min;
    int max;
};

// One assessment: the five factors in criterion order (preparation type, annual quantity,
// pharmacological effect, preparation process, supply).
class MajistralRiskSonucu {
public:
    MajistralRiskSonucu(int preparat, int miktar, int etki, int islem, int tedarik);

    const QList<int>& faktorler() const { return factors_; }
    int puan() const;
    bool yuksekRisk() const { return puan() > 100; }
    QString kaliteSistemi() const;
    // "5 × 1 × 3 × 5 × 2"
    QString carpim() const;

private:
    QList<int> factors_;
};

// Throws MrRangeError on "miktar" when the annual quantity factor is not 1 to 5.
MajistralRiskSonucu majistralRisk(MrPreparatTuru preparat, int miktar, MrFarmakolojikEtki etki,
                                  MrHazirlamaIslemi islem, MrTedarik tedarik);

}  // namespace davo
