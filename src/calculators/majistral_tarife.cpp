/*
 * Prices a compounded preparation from a tariff that the user fills in and that is kept as JSON
 * text in a settings box. Reading starts from the built-in types with zero amounts and lays the
 * stored values over them; writing and clearing need an open box and throw without one. The
 * calculation looks up the type in the tariff, adds labour, materials and other charges into a
 * subtotal, then applies VAT and the duty multiplier. It returns either a message or the full
 * breakdown.
 */
#include "calculators/majistral_tarife.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>
#include <cmath>
#include <stdexcept>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "utils/money_format.h"
#include "utils/tr_number.h"

namespace davo {

namespace {

DataBox* gTestBox = nullptr;

DataBox* tarifeBox() {
    return gTestBox ? gTestBox : settingsBox();
}

DataBox& openBoxOrThrow() {
    DataBox* box = tarifeBox();
    if (!box) throw std::runtime_error("Ayarlar kutusu açık değil; değişiklik kaydedilmedi.");
    return *box;
}

// A number written as text, such as "5", is not a JSON number and gives the fallback.
double number(const QJsonObject& o, const char* key, double fallback) {
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? v.toDouble() : fallback;
}

// The order must match the amounts array in toJson, which pairs the two by index, and the names
// must match those fromJson reads.
const char* const kAmountKeys[] = {"tutar", "ustLimit", "bolunmusMiktar", "bolunmusTutar", "ggp"};

}  // namespace

QList<MajistralPreparat> MajistralTarife::builtInTypes() {
    using B = MajistralBirim;
    // Amounts are left out, so they take the member defaults of 0. Stored amounts are matched by
    // id: renaming one would drop what was saved under it.
    const auto t = [](const char* id, const char* ad, B birim) {
        return MajistralPreparat{QString::fromLatin1(id), QString::fromUtf8(ad), birim};
    };
    return {t("yagli_yari_kati", "Yağlı / yarı katı formlar (merhem, krem, pomat)", B::gram),
            t("sulu_cozelti", "Sulu çözeltiler (losyon, solüsyon)", B::gram),
            t("soguk_cozelti", "Soğukta hazırlanan çözeltiler", B::gram),
            t("surup", "Şurup / süspansiyon", B::gram),
            t("toz_bolunmus", "Bölünmüş tozlar (paket)", B::adet),
            t("sert_kapsul", "Sert kapsül", B::adet),
            t("supozituar", "Supozituar / ovül", B::adet),
            t("goz_damlasi", "Göz damlası (steril)", B::gram),
            t("kulak_damlasi", "Kulak / burun damlası", B::gram),
            t("diger", "Diğer preparat", B::gram)};
}

MajistralTarife MajistralTarife::fromJson(const std::optional<QString>& text) {
    MajistralTarife t;
    if (!text || text->isEmpty()) return t;
    const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
    if (!doc.isObject()) return t;
    const QJsonObject o = doc.object();

    QHash<QString, QJsonObject> stored;
    for (const QJsonValue& e : o.value(QStringLiteral("preparatlar")).toArray()) {
        const QJsonObject element = e.toObject();
        const QJsonValue id = element.value(QStringLiteral("id"));
        if (e.isObject() && id.isString()) stored.insert(id.toString(), element);  // the later wins
    }

    const QJsonValue tarih = o.value(QStringLiteral("tarih"));
    if (tarih.isString()) t.tarih = tarih.toString();
    t.sterilizasyon = number(o, "sterilizasyon", 0);
    t.tartiUcreti = number(o, "tartiUcreti", 0);
    t.kdvOrani = number(o, "kdvOrani", 0.1);
    t.nobetCarpani = number(o, "nobetCarpani", 1.5);
    // The loop runs over the built-in types, not the stored ones: order, name and unit come from
    // the program, an unknown stored id is ignored, and a type without a stored entry stays at 0.
    for (MajistralPreparat& p : t.preparatlar) {
        const auto it = stored.constFind(p.id);
        if (it == stored.cend()) continue;
        p.tutar = number(*it, "tutar", 0);
        p.ustLimit = number(*it, "ustLimit", 0);
        p.bolunmusMiktar = number(*it, "bolunmusMiktar", 0);
        p.bolunmusTutar = number(*it, "bolunmusTutar", 0);
        p.ggp = number(*it, "ggp", 0);
    }
    return t;
}

QString MajistralTarife::toJson() const {
    // Written by hand so the members keep their order.
    const auto num = [](double v) { return shortestDoubleText(v); };
    QStringList types;
    for (const MajistralPreparat& p : preparatlar) {
        const double amounts[] = {p.tutar, p.ustLimit, p.bolunmusMiktar, p.bolunmusTutar, p.ggp};
        // A one-element array is serialised and its brackets cut off, which leaves a quoted and
        // escaped JSON string: ["surup"] becomes "surup".
        QString item = QStringLiteral("{\"id\":") +
                       QString::fromUtf8(QJsonDocument(QJsonArray{p.id}).toJson(QJsonDocument::Compact))
                           .mid(1)
                           .chopped(1);
        for (int i = 0; i < 5; ++i)
            item += QStringLiteral(",\"%1\":%2").arg(QLatin1String(kAmountKeys[i]), num(amounts[i]));
        types.append(item + QChar('}'));
    }
    const QString date =
        tarih ? QString::fromUtf8(QJsonDocument(QJsonArray{*tarih}).toJson(QJsonDocument::Compact))
                    .mid(1)
                    .chopped(1)
              : QStringLiteral("null");
    // One arg call with all the values fills the places in a single pass, so a % sequence inside
    // the date text is not taken for a placeholder.
    return QStringLiteral(
               "{\"tarih\":%1,\"sterilizasyon\":%2,\"tartiUcreti\":%3,\"kdvOrani\":%4,"
               "\"nobetCarpani\":%5,\"preparatlar\":[%6]}")
        .arg(date, num(sterilizasyon), num(tartiUcreti), num(kdvOrani), num(nobetCarpani),
             types.join(QChar(',')));
}

// Only the types count: a tariff with a VAT rate or a sterilisation fee but no labour or overhead
// amount is still empty.
bool MajistralTarife::bos() const {
    for (const MajistralPreparat& p : preparatlar)
        if (p.dolu()) return false;
    return true;
}

std::optional<MajistralPreparat> MajistralTarife::preparat(const QString& id) const {
    for (const MajistralPreparat& p : preparatlar)
        if (p.id == id) return p;
    return std::nullopt;
}

MajistralTarife MajistralTarife::copyWith(const Degisiklik& d) const {
    MajistralTarife t = *this;
    if (d.preparatlar) t.preparatlar = *d.preparatlar;
    if (d.tarih) t.tarih = d.tarih;
    if (d.kdvOrani) t.kdvOrani = *d.kdvOrani;
    if (d.nobetCarpani) t.nobetCarpani = *d.nobetCarpani;
    if (d.sterilizasyon) t.sterilizasyon = *d.sterilizasyon;
    if (d.tartiUcreti) t.tartiUcreti = *d.tartiUcreti;
    return t;
}

MajistralTarife MajistralTarifeRepository::read() {
    DataBox* box = tarifeBox();
    if (!box) return {};
    const QVariant v = box->get(QString::fromLatin1(kKey));
    // Only a text was ever stored; anything else counts as nothing stored.
    if (v.typeId() != QMetaType::QString) return {};
    return MajistralTarife::fromJson(v.toString());
}

void MajistralTarifeRepository::write(const MajistralTarife& tarife) {
    openBoxOrThrow().put(QString::fromLatin1(kKey), tarife.toJson());
}

void MajistralTarifeRepository::clear() {
    openBoxOrThrow().remove(QString::fromLatin1(kKey));
}

void MajistralTarifeRepository::useBoxForTests(DataBox* box) {
    gTestBox = box;
}

MajistralIscilik majistralIscilik(const MajistralPreparat& p, double miktar) {
    // Without a gram limit, a gram type is priced per unit just like pieces: 30 g at 2 gives 60.
    if (p.birim == MajistralBirim::adet || p.ustLimit <= 0) return {0, miktar * p.tutar};
    if (miktar <= p.ustLimit || p.bolunmusMiktar <= 0) return {0, p.tutar};
    // Only full extra blocks are charged. With a limit of 100 g, blocks of 50 g at 30 and a base
    // of 200, 220 g leaves 120 g over, which is 2 blocks and 260 in all; the last 20 g add
    // nothing.
    const int blocks = static_cast<int>(std::floor((miktar - p.ustLimit) / p.bolunmusMiktar));
    return {blocks, p.tutar + blocks * p.bolunmusTutar};
}

std::variant<QString, MajistralSonuc> majistralHesapla(const MajistralTarife& tarife,
                                                       const MajistralGirdi& g) {
    const std::optional<MajistralPreparat> p = tarife.preparat(g.preparatId);
    if (!p) return QStringLiteral("Preparat türü bulunamadı: ") + g.preparatId;
    if (!p->dolu())
        return QChar('"') + p->ad +
               QStringLiteral("\" için tarife tutarı girilmemiş. Ayarlar > Majistral Tarife'den girin.");
    // The negated comparison refuses NaN as well as 0 and negative amounts.
    if (!(g.miktar > 0)) return QStringLiteral("Miktar 0'dan büyük olmalı.");
    MajistralSonuc s;
    const MajistralIscilik labour = majistralIscilik(*p, g.miktar);
    s.iscilik = labour.tutar;
    s.ilaveBlok = labour.ilaveBlok;
    int weighed = 0;
    for (const MajistralHammadde& h : g.hammaddeler) {
        s.hammadde += h.miktar * h.birimFiyat;
        if (h.tarti) ++weighed;
    }
    s.tarti = weighed * tarife.tartiUcreti;
    s.steril = g.steril ? tarife.sterilizasyon : 0;
    s.ggp = p->ggp;
    s.mustahzar = g.mustahzar;
    s.ambalaj = g.ambalaj;
    s.araToplam = s.mustahzar + s.steril + s.iscilik + s.hammadde + s.tarti + s.ggp + s.ambalaj;
    s.kdv = tarife.kdvOrani * s.araToplam;
    const double withVat = s.araToplam + s.kdv;
    // The duty multiplier works on the amount with VAT: a subtotal of 100 at 0.1 VAT is 110, times
    // 1.5 is 165, and nobetFarki is 55. Without duty the factor is 1 and the difference 0.
    s.genelToplam = (g.nobet ? tarife.nobetCarpani : 1.0) * withVat;
    s.nobetFarki = s.genelToplam - withVat;
    return s;
}

QString majistralTl(double x) {
    // Rounding works on the absolute value and the sign is put back from x itself, so a negative
    // amount that rounds to zero still shows a minus.
    const QString text = formatMoneyFromCents(roundScaledHalfAway(std::fabs(x), 100));
    return x < 0 ? QChar('-') + text : text;
}

double majistralOku(const QString& text) {
    return readTariffNumber(text);
}

}  // namespace davo
