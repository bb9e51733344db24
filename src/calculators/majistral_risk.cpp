/*
 * Scores a compounded preparation by multiplying five factors and comparing the product with 100.
 * Four factors come from fixed option tables, in which an enumerator's value is the position of
 * its entry; the fifth, the yearly quantity, arrives as a plain number and is range-checked.
 * majistralRisk gathers the five into one result object, which works out the score, the guide to
 * follow and the printable product on request.
 */
#include "calculators/majistral_risk.h"

#include <QStringList>

namespace davo {

namespace {

// The cast makes list order part of the contract: an enumerator added or moved in the header needs
// the same change in its table, or a wrong factor comes back without an error.
template <typename E>
const MrSecenek& pick(const QList<MrSecenek>& list, E value) {
    return list[static_cast<int>(value)];
}

}  // namespace

const QList<MrSecenek>& mrPreparatTurleri() {
    // Built on the first call and kept until the program ends, so references to its entries stay
    // valid.
    static const QList<MrSecenek> list{
        {"a", QStringLiteral("Parenteral preparatlar"), 5},
        {"b", QStringLiteral("Travma ya da cerrahide kullanılan göz preparatları"), 4},
        {"c", QStringLiteral("İnhalasyon preparatları"), 4},
        {"d", QStringLiteral("Steril sindirim yolu dozaj şekilleri (oral, dil altı, rektal gibi)"), 4},
        {"e", QStringLiteral("Kutan ve transdermal preparatlar (h dışındakiler)"), 4},
        {"f", QStringLiteral("Sindirim yolu dozaj şekilleri (oral, dil altı, rektal gibi)"), 3},
        {"g", QStringLiteral("Sağlam göze uygulanan göz preparatları"), 1},
        {"h", QStringLiteral("Sterilite gerekmeyen kutan ve transdermal preparatlar / dozaj şekilleri"), 1},
    };
    return list;
}

const QList<MrSecenek>& mrFarmakolojikEtkiler() {
    static const QList<MrSecenek> list{
        {"a", QStringLiteral("Çok güçlü"), 5},
        {"b", QStringLiteral("Güçlü"), 3},
        {"c", QStringLiteral("Hafif"), 1},
    };
    return list;
}

const QList<MrSecenek>& mrHazirlamaIslemleri() {
    static const QList<MrSecenek> list{
        {"a", QStringLiteral("Aseptik dolum"), 5},
        {"b", QStringLiteral("Son (terminal) sterilizasyon"), 4},
        {"c", QStringLiteral("Çözme, karıştırma (sulandırma amacıyla değil)"), 2},
        {"d", QStringLiteral("Seyreltme (sulandırma amacıyla değil)"), 2},
        {"e", QStringLiteral("Yalnız dolum (steril olmayan ürün)"), 1},
    };
    return list;
}

const QList<MrSecenek>& mrTedarikler() {
    static const QList<MrSecenek> list{
        {"a", QStringLiteral("Yalnız dış tedarik"), 5},
        {"b", QStringLiteral("Çoğunlukla dış (iç:dış ≈ 1:2)"), 4},
        {"c", QStringLiteral("İç ve dış (iç:dış ≈ 1:1)"), 3},
        {"d", QStringLiteral("Çoğunlukla iç (iç:dış ≈ 2:1)"), 2},
        {"e", QStringLiteral("Yalnız iç tedarik (hastaya doğrudan)"), 1},
    };
    return list;
}

const MrSecenek& mrSecenek(MrPreparatTuru value) {
    return pick(mrPreparatTurleri(), value);
}
const MrSecenek& mrSecenek(MrFarmakolojikEtki value) {
    return pick(mrFarmakolojikEtkiler(), value);
}
const MrSecenek& mrSecenek(MrHazirlamaIslemi value) {
    return pick(mrHazirlamaIslemleri(), value);
}
const MrSecenek& mrSecenek(MrTedarik value) {
    return pick(mrTedarikler(), value);
}

MrRangeError::MrRangeError(QString name_, int value_, int min_, int max_, const QString& message)
    : std::out_of_range(message.toStdString()), name(std::move(name_)), value(value_), min(min_), max(max_) {}

MajistralRiskSonucu::MajistralRiskSonucu(int preparat, int miktar, int etki, int islem, int tedarik)
    : factors_{preparat, miktar, etki, islem, tedarik} {}

// The factors 5, 1, 3, 5 and 2 give 150, which is high risk. With factors from 1 to 5 the product
// is at most 3125, far inside an int.
int MajistralRiskSonucu::puan() const {
    int product = 1;
    for (int f : factors_) product *= f;
    return product;
}

// The limit itself belongs to the lower class: 4 × 5 × 5 × 1 × 1 is exactly 100 and gives the GPP
// text.
QString MajistralRiskSonucu::kaliteSistemi() const {
    return yuksekRisk()
               ? QStringLiteral("GMP Kılavuzu (iyi üretim uygulamaları) esas alınmalı.")
               : QStringLiteral("PIC/S GPP Kılavuzu (PE 010, iyi hazırlama uygulamaları) esas alınmalı.");
}

QString MajistralRiskSonucu::carpim() const {
    QStringList parts;
    for (int f : factors_) parts << QString::number(f);
    return parts.join(QStringLiteral(" \u00D7 "));
}

MajistralRiskSonucu majistralRisk(MrPreparatTuru preparat, int miktar, MrFarmakolojikEtki etki,
                                  MrHazirlamaIslemi islem, MrTedarik tedarik) {
    if (miktar < 1 || miktar > 5)
        throw MrRangeError(QStringLiteral("miktar"), miktar, 1, 5,
                           QStringLiteral("Yıllık miktar faktörü 1-5 arasında olmalı"));
    // The order must match the constructor's parameters: all five are ints, so a swap would
    // compile and leave the score unchanged, showing only in faktorler and carpim.
    return {mrSecenek(preparat).faktor, miktar, mrSecenek(etki).faktor, mrSecenek(islem).faktor,
            mrSecenek(tedarik).faktor};
}

}  // namespace davo
