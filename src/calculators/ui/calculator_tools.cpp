#include "calculators/ui/calculator_tools.h"

#include "calculators/ui/doz_ayari_screen.h"
#include "calculators/ui/emeklilik_screen.h"
#include "calculators/ui/hesaplamalar_screen.h"
#include "drugs/ui/drug_card_links.h"
#include "kb/arac_tanimi.h"

namespace davo {

namespace {

const QString kToolKey = QStringLiteral("HESAPLAMALAR");

CalculatorSearchEntry calculatorEntry(CalculatorId id, const QString& title, const QStringList& keywords) {
    return {title, calculatorInfo(id).icon, keywords, AppFeature::calculators,
            [id] { return HesaplamalarScreen::build(id); }};
}

}  // namespace

void registerCalculatorTools() {
    // The registry's "HESAPLAMALAR" row carries its own gating (the calculators module).
    ToolScreens::setScreen(kToolKey, [] { return new HesaplamalarScreen; });
    ToolScreens::setSubEntries(kToolKey, [] {
        QList<AracMaddesi> entries;
        for (const HesaplamaMaddesi& m : HesaplamalarScreen::maddeler()) entries.append({m.title, m.builder});
        return entries;
    });
    for (const CalculatorSearchEntry& e : calculatorSearchEntries())
        ToolScreens::setSearchScreen(e.title, e.opener);
    // The user's own retirement page, with the saved entries of the logged-in account.
    ToolScreens::setSearchScreen(QStringLiteral("Emekliliğim"), [] { return new EmeklilikScreen(true); });
    // The drug card's dose adjustment notes, with the product already picked.
    DrugCardLinks::doseAdjustment() = [](const PaidDrug& drug) { return new DozAyariScreen(drug); };
}

const QList<CalculatorSearchEntry>& calculatorSearchEntries() {
    using Id = CalculatorId;
    static const QList<CalculatorSearchEntry> entries{
        {QStringLiteral("Hesaplamalar"),
         QStringLiteral("calculate"),
         {QStringLiteral("hesaplayıcı"), QStringLiteral("hesap"), QStringLiteral("araçlar")},
         AppFeature::calculators,
         [] { return new HesaplamalarScreen; }},
        calculatorEntry(Id::whoGrowth, QStringLiteral("Yaşa Göre Büyüme (Boy, Ağırlık, VKİ)"),
                        {"büyüme eğrisi", "persentil", "z skoru", "dsö", "who", "çocuk", "bebek", "kilo"}),
        calculatorEntry(Id::whoGrowthExtra,
                        QStringLiteral("Baş Çevresi, Kol Çevresi (MUAC) ve Boya Göre Ağırlık"),
                        {"muac", "baş çevresi", "kol çevresi", "büyüme"}),
        calculatorEntry(Id::enteralBeslenme, QStringLiteral("Enteral Beslenme - Tıbbi Mama Kalori Hesaplama"),
                        {"mama", "kalori", "enteral", "beslenme", "espen", "mifflin", "malnütrisyon"}),
        calculatorEntry(Id::yasHesaplama, QStringLiteral("Yaş Hesaplama"), {"yaş", "gün", "doğum tarihi"}),
        calculatorEntry(Id::vkiBmi, QStringLiteral("VKİ/BMI Hesabı (yetişkin)"),
                        {"vki", "bmi", "vücut kitle", "obezite", "kilo"}),
        calculatorEntry(Id::alkolHesabi, QStringLiteral("Alkol Hesabı"),
                        {"alkol", "etanol", "seyreltme", "majistral", "derece"}),
        calculatorEntry(Id::duzeltilmisKalsiyum,
                        QStringLiteral("Albumin ile Düzeltilmiş Serum Kalsiyum Hesaplama"),
                        {"kalsiyum", "albümin", "albumin", "düzeltilmiş"}),
        calculatorEntry(Id::pediatrikDoz, QStringLiteral("Pediatrik doz hesaplayıcı"),
                        {"pediatrik", "çocuk dozu", "mg/kg", "doz", "şurup"}),
        calculatorEntry(
            Id::kreatininKlirensi, QStringLiteral("Kreatinin Klirensi (Cockcroft-Gault) Hesaplama"),
            {"kreatinin", "klirens", "crcl", "egfr", "gfr", "böbrek", "ckd-epi", "mdrd", "cockcroft"}),
        calculatorEntry(Id::dozAyari, QStringLiteral("Doz Ayarı Asistanı (böbrek / karaciğer)"),
                        {"doz ayarı", "böbrek", "karaciğer", "child-pugh", "child pugh", "renal", "hepatik"}),
        calculatorEntry(Id::kredi, QStringLiteral("Kredi Hesaplama"),
                        {"kredi", "taksit", "faiz", "kkdf", "bsmv", "banka"}),
        calculatorEntry(Id::ovulasyon, QStringLiteral("Ovulasyon Hesaplama"),
                        {"ovulasyon", "yumurtlama", "adet", "gebelik", "doğum tarihi"}),
        calculatorEntry(Id::eysPuan, QStringLiteral("EYS Yerleştirme Puanı (eczane açma/nakil)"),
                        {"eys", "yerleştirme", "eczane açma", "nakil", "puan"}),
        calculatorEntry(Id::majistral, QStringLiteral("Majistral fiyat hesabı (satış fiyatı)"),
                        {"majistral", "tarife", "fiyat", "preparat"}),
        calculatorEntry(Id::majistralRisk, QStringLiteral("Majistral risk değerlendirmesi (Avrupa Konseyi)"),
                        {"majistral", "risk", "gmp", "gpp", "preparat", "cm/res", "avrupa konseyi"}),
        calculatorEntry(Id::tazminat, QStringLiteral("Kıdem ve İhbar Tazminatı"),
                        {"kıdem", "ihbar", "tazminat", "işten çıkış", "fesih", "tavan"}),
        // Without the saved profile: the same screen the hub opens.
        calculatorEntry(Id::emeklilik, QStringLiteral("Emeklilik Yaşı ve Şartları"),
                        {"emeklilik", "emekli", "eyt", "yaşlılık aylığı", "prim günü", "bağ-kur", "ssk",
                         "emekli sandığı"}),
    };
    return entries;
}

}  // namespace davo
