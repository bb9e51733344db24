/*
 * Holds the hub's fixed table of calculators: for each one a title, an icon and either the works
 * and laws it cites or a sentence saying why it cites none. buildCatalog writes the table out,
 * calculatorCatalog builds it once on first use and hands out the same list from then on, and
 * calculatorInfo picks a single row from that list. Rows are found by position and not by
 * searching, so their order has to follow CalculatorId without gaps. Nothing changes the data
 * after it is built, and callers receive references into it.
 */
#include "calculators/calculator_catalog.h"

#include "calculators/tool_titles.h"

namespace davo {

namespace {

// Works are cited by title, body and year; the legal sources by law and article.
QList<CalculatorInfo> buildCatalog() {
    // The access note shared by the legal citations of tazminat and emeklilik. It starts with a
    // blank because it is appended straight after the full stop of a citation, as in "... geçici
    // m.81." followed by " Erişim: ...". The last entry of both rows goes without it, since those
    // entries explain the tool's own limits and are not citations. The alcohol row has an access
    // note written inside its own literal, so editing this constant leaves that one as it is. When
    // a legal citation is added to either row, append the constant to keep the list uniform.
    const QString access = QStringLiteral(" Erişim: 2026-10-06.");
    // Each row is an aggregate, so its values must keep the field order of CalculatorInfo: id,
    // title, icon, sources, noSourceReason. The last two go together: a row with sources ends in
    // std::nullopt, while a row with an empty list gives a reason instead, as yasHesaplama and
    // pediatrikDoz do. Titles come from tool_titles, except for vkiBmi, whose title is written
    // here. Neighbouring string literals inside one QStringLiteral join into a single source, so a
    // comma put between two halves of a sentence would not split it but break the macro call; a
    // new source needs its own QStringLiteral.
    return {
        {CalculatorId::whoGrowth,
         QString(tool_titles::kGrowthForAge),
         QStringLiteral("straighten"),
         {QStringLiteral("DSÖ Çocuk Büyüme Standartları (0-5 yaş, 2006)"),
          QStringLiteral("DSÖ 2007 Büyüme Referansı (5-19 yaş)")},
         std::nullopt},
        {CalculatorId::whoGrowthExtra,
         QString(tool_titles::kHeadArmWeightForHeight),
         QStringLiteral("child_friendly"),
         {QStringLiteral(
              "WHO Child Growth Standards (2006): baş çevresi, kol çevresi ve boya göre ağırlık için "
              "genişletilmiş z-skoru tabloları."),
          QStringLiteral(
              "DSÖ/UNICEF akut malnütrisyon saha eşikleri (MUAC < 11,5 cm ağır, 11,5-12,5 cm orta; "
              "6-59 ay).")},
         std::nullopt},
        {CalculatorId::enteralBeslenme,
         QString(tool_titles::kEnteralFeeding),
         QStringLiteral("local_dining"),
         {QStringLiteral("SUT 4.2.8.A (enteral beslenme ürünleri)"),
          QStringLiteral("DSÖ büyüme standartları"),
          QStringLiteral("ESPEN guideline on hospital nutrition (Clin Nutr 2021)"),
          QStringLiteral("Practical guideline on obesity care in patients with gastrointestinal and liver "
                         "diseases – Joint ESPEN/UEG guideline (Clin Nutr 2023)"),
          QStringLiteral("ESPEN practical guideline: Clinical Nutrition in cancer (Clin Nutr 2021)"),
          QStringLiteral(
              "ESPEN practical guideline: Clinical nutrition and hydration in geriatrics (Clin Nutr "
              "2022)"),
          QStringLiteral(
              "ESPEN guideline on nutritional support for polymorbid medical inpatients (Clin Nutr "
              "2023)"),
          QStringLiteral("YOĞUN BAKIM (bu hesapta UYGULANMAZ): ESPEN practical and partially revised "
                         "guideline: Clinical nutrition in the intensive care unit (Clin Nutr 2023)")},
         std::nullopt},
        {CalculatorId::yasHesaplama,
         QString(tool_titles::kAgeCalculation),
         QStringLiteral("cake"),
         {},
         QStringLiteral("Saf takvim hesabı (yıl/ay/gün farkı).")},
        {CalculatorId::vkiBmi,
         QStringLiteral("VKİ/BMI Hesabı"),
         QStringLiteral("fitness_center"),
         {QStringLiteral("DSÖ yetişkin VKİ sınıflaması (18 yaş ve üzeri)")},
         std::nullopt},
        {CalculatorId::alkolHesabi,
         QString(tool_titles::kAlcoholDilution),
         QStringLiteral("local_bar"),
         {QStringLiteral("Pharmaceutical Calculations (seyreltme, C1·V1 = C2·V2 ve alligasyon/çapraz kural "
                         "bölümleri)."),
          QStringLiteral(
              "OIML R 22 (1975) International Alcoholometric Tables — su-etanol yoğunluğunun genel "
              "formülü ve katsayıları (s. 12-13), alkolmetre okumasının sıcaklık düzeltmesi (Ek I, "
              "Tablo VIIIb yöntemi; cam genleşmesi 25·10⁻⁶ °C⁻¹). "
              "https://www.oiml.org/en/files/pdf_r/r022-e75.pdf Erişim: 2026-10-04. (Alkolmetre sekmesi.)")},
         std::nullopt},
        {CalculatorId::duzeltilmisKalsiyum,
         QString(tool_titles::kCorrectedCalcium),
         QStringLiteral("science"),
         {QStringLiteral("Interpretation of serum calcium in patients with abnormal serum proteins (Br Med J "
                         "1973;4(5893):643-646)")},
         std::nullopt},
        {CalculatorId::pediatrikDoz,
         QString(tool_titles::kPaediatricDose),
         QStringLiteral("child_care"),
         {},
         QStringLiteral("Aritmetik: doz değeri kullanıcıdan gelir (ilacın KÜB/prospektüsü esastır).")},
        {CalculatorId::kreatininKlirensi,
         QString(tool_titles::kCreatinineClearance),
         QStringLiteral("water_drop"),
         {QStringLiteral(
              "Prediction of creatinine clearance from serum creatinine (Nephron 1976;16(1):31-41)"),
          QStringLiteral("Gentamicin therapy (Drug Intelligence & Clinical Pharmacy 1974;8:650-655) (ideal "
                         "vücut ağırlığı)"),
          QStringLiteral(
              "New creatinine- and cystatin C-based equations to estimate GFR without race (N Engl J "
              "Med 2021;385:1737-1749) (CKD-EPI 2021)"),
          QStringLiteral(
              "A more accurate method to estimate glomerular filtration rate from serum creatinine "
              "(Ann Intern Med 1999;130(6):461-470) (MDRD)")},
         std::nullopt},
        {CalculatorId::dozAyari,
         QString(tool_titles::kDoseAdjustment),
         QStringLiteral("tune"),
         {QStringLiteral("Prediction of creatinine clearance from serum creatinine (Nephron 1976)"),
          QStringLiteral(
              "New creatinine- and cystatin C-based equations to estimate GFR without race (N Engl J "
              "Med 2021) (CKD-EPI 2021)"),
          QStringLiteral(
              "KDIGO CKD Work Group. KDIGO 2024 Clinical Practice Guideline for the Evaluation and "
              "Management of Chronic Kidney Disease. Kidney International 2024 (GFR kategorileri "
              "G1-G5)."),
          QStringLiteral("Transection of the oesophagus for bleeding oesophageal varices (Br J Surg 1973) "
                         "(Child-Pugh)"),
          QStringLiteral("Doz kararı için ürünün güncel KÜB/SmPC bilgisi ve ilgili klinik kılavuz esastır.")},
         std::nullopt},
        {CalculatorId::kredi,
         QString(tool_titles::kLoanCalculation),
         QStringLiteral("account_balance"),
         {QStringLiteral("6502 sayılı Tüketicinin Korunması Hakkında Kanun ve Tüketici Kredisi Sözleşmeleri "
                         "Yönetmeliği (yıllık maliyet oranı kavramı)."),
          QStringLiteral(
              "6802 sayılı Gider Vergileri Kanunu (Banka ve Sigorta Muameleleri Vergisi, BSMV). KKDF "
              "ve BSMV oranları güncel mevzuata/banka teklifine göre sizin girdiğiniz değerlerdir."),
          QStringLiteral(
              "Anüite ve iç verim oranı: Principles of Corporate Finance (paranın zaman değeri).")},
         std::nullopt},
        {CalculatorId::ovulasyon,
         QString(tool_titles::kOvulation),
         QStringLiteral("egg_alt"),
         {QStringLiteral("Timing of sexual intercourse in relation to ovulation (N Engl J Med 1995)"),
          QStringLiteral("The timing of the \"fertile window\" in the menstrual cycle (BMJ 2000)"),
          QStringLiteral("Normal variation in the length of the luteal phase of the menstrual cycle (Br J "
                         "Obstet Gynaecol 1984)"),
          QStringLiteral(
              "ACOG Committee Opinion No. 700: Methods for Estimating the Due Date. Obstet Gynecol "
              "2017;129:e150-e154 (Naegele kuralı, 280 gün).")},
         std::nullopt},
        {CalculatorId::eysPuan,
         QString(tool_titles::kEysPlacementScore),
         QStringLiteral("emoji_events"),
         {QStringLiteral(
              "TİTCK, Eczacı Yerleştirme Sistemi (EYS) Kılavuzu, m.10 (hizmet puanı ve yerleştirme "
              "puanının hesaplanması). Tam metin: HUKUK › KILAVUZLAR."),
          QStringLiteral("Eczacılar ve Eczaneler Hakkında Yönetmelik (RG 12.04.2014/28970) m.8-10 (nüfus "
                         "kriteri, ilan, elektronik başvuru ve yerleştirme)."),
          QStringLiteral(
              "6197 sayılı Eczacılar ve Eczaneler Hakkında Kanun geçici m.3 (nüfusa göre eczane açma "
              "ve nakil sınırlaması)."),
          QStringLiteral(
              "İlçe katsayısı, Sanayi ve Teknoloji Bakanlığının ilçelerin sosyo-ekonomik gelişmişlik "
              "sıralaması (SEGE) sınıflandırmasına dayanır; TİTCK güncel katsayıları yalnız EYS "
              "kullanıcı panelinde (\"Katsayı Bilgisi\") gösterir."),
          QStringLiteral("İlçe kademeleri: T.C. Sanayi ve Teknoloji Bakanlığı Kalkınma Ajansları Genel "
                         "Müdürlüğü, İlçelerin Sosyo-Ekonomik Gelişmişlik Sıralaması Araştırması SEGE-2022, "
                         "Yayın No 35, Araştırma Raporu No 8, Şubat 2022, Ankara (ISBN 978-605-7679-34-5), "
                         "Ek-1; 973 ilçe, 6 kademe. Uygulamadaki ilçe seçici bu kademeyi TAHMİNİ katsayı "
                         "olarak önerir."),
          QStringLiteral("Kurumun yayımladığı tek kamuya açık katsayı listesi 16.02.2015-17.03.2015 dönemine "
                         "aittir (TİTCK duyurusu \"EYS Güncel Kontenjan ve Katsayı Bilgileri Yayımı\", 414 "
                         "ilçe); oradaki katsayılar da 1-6 aralığında tam sayıdır."),
          QStringLiteral("Geçmiş dönem taban puanları: TİTCK \"En Düşük Yerleştirme Puanı Listesi\" — "
                         "12.06.2025-11.07.2025 dönemi ve 2026 yılı 1. dönem.")},
         std::nullopt},
        {CalculatorId::majistral,
         QString(tool_titles::kMagistralPrice),
         QStringLiteral("calculate"),
         {QStringLiteral("6197 sayılı Eczacılar ve Eczaneler Hakkında Kanun m.39: majistral ilaçların fiyat "
                         "tarifesi Türk Eczacıları Birliği tarafından hazırlanır ve Sağlık Bakanlığı (TİTCK) "
                         "tarafından onaylanır."),
          QStringLiteral("6643 sayılı Türk Eczacıları Birliği Kanunu m.4/(e): tarife hazırlama görevi."),
          QStringLiteral(
              "5510 sayılı Kanun m.72: Sağlık Hizmetleri Fiyatlandırma Komisyonu; \"Eczanelerde "
              "Üretilen İlaçlar İçin Tarife\" (Medula) SGK'nın ödeyeceği bedeli belirler ve Majistral "
              "Tarife'den FARKLIDIR."),
          QStringLiteral(
              "Sağlık Uygulama Tebliği (SUT) 4.1.4: majistral preparatlarda en fazla 10 günlük tedavi "
              "bedeli ödenir (rapora bağlı ve doz/formül açıkça belirtilmişse 3 aylık); reçetede "
              "günlük doz zorunludur; fiyatlandırmada Medula tarifesi esas alınır."),
          QStringLiteral(
              "SGK Eczane Protokolü m.3.2.5 (terkibe giren ilaçların karekodlarının İTS'e bildirimi) "
              "ve m.3.2.13.4(b) (majistral ilaç içeren reçetelerin manuel düzenlenebilmesi)."),
          QStringLiteral("Resmî Gazete 29.08.2026/33355, Sağlık Hizmetleri Fiyatlandırma Komisyonu kararı: "
                         "Medula tarifesi ve üst baremde %40 artış."),
          QStringLiteral(
              "Hesap yapısı (işçilik + genel gider payı + hammadde + tartı + müstahzar + "
              "sterilizasyon + ambalaj, üzerine KDV, nöbette çarpan) TEB Majistral Programı'nın hesap "
              "sırasıyla aynıdır; tutarlar kullanıcı girişinden gelir.")},
         std::nullopt},
        {CalculatorId::majistralRisk,
         QString(tool_titles::kMagistralRisk),
         QStringLiteral("health_and_safety"),
         {QStringLiteral(
              "Avrupa Konseyi Bakanlar Komitesi Kararı CM/Res(2016)1, \"Eczanelerde hastaların özel "
              "ihtiyaçları için hazırlanan tıbbi ürünlerin kalite ve güvenlilik güvencesi "
              "gereklilikleri\" (1 Haziran 2016), Not 1: Risk değerlendirmesi için model yöntem. "
              "Faktörler ve 100 sınırı bu nottan birebir alınmıştır. Türkiye kararın ilgili "
              "devletler listesindedir."),
          QStringLiteral("Aynı karar, bölüm 5.2: hazırlamadan önce risk değerlendirmesi yapılmalıdır; dozaj "
                         "şekli ve uygulama yolu, hazırlanan miktar, farmakolojik etki, terapötik aralık, "
                         "hazırlama işlemi ve tedarik değerlendirilir. Bölüm 5.1: değerlendirme "
                         "belgelenmelidir."),
          QStringLiteral("GMP: Avrupa Komisyonu 2003/94/EC Direktifi ve EudraLex Cilt 4. GPP: PIC/S PE 010, "
                         "\"Sağlık kuruluşlarında tıbbi ürün hazırlamada iyi uygulamalar kılavuzu\" (kararın "
                         "tanımları, bölüm 2).")},
         std::nullopt},
        {CalculatorId::tazminat,
         QString(tool_titles::kSeverancePay),
         QStringLiteral("work_history"),
         {QStringLiteral("1475 sayılı İş Kanunu m.14 (4857 m.120 ile yürürlükte bırakılan tek madde): kıdem "
                         "hakkı doğuran sona erme hâlleri, her tam yıl için 30 günlük ücret, son ücret ve "
                         "giydirilmiş ücret, yıllık tavan.") +
              access,
          QStringLiteral("4857 sayılı İş Kanunu geçici m.1/2 ile m.24 (işçinin haklı nedenle feshi) ve m.25 "
                         "(işverenin haklı nedenle feshi).") +
              access,
          QStringLiteral("4857 sayılı İş Kanunu m.17: bildirim süreleri ve ihbar tazminatı.") + access,
          QStringLiteral("4857 sayılı İş Kanunu m.59: kullanılmayan yıllık izin ücreti; ek m.3: beş yıllık "
                         "zamanaşımı.") +
              access,
          QStringLiteral("193 sayılı Gelir Vergisi Kanunu m.25/7-a: kıdem tazminatı gelir vergisinden "
                         "istisnadır. 488 sayılı Damga Vergisi Kanunu (1) sayılı tablo IV-1-b.") +
              access,
          QStringLiteral(
              "Kıdem tazminatı tavanı her yarıyıl memur maaş katsayısına göre değişir; tutar "
              "uygulamada yoktur. Güncel tavanı Hazine ve Maliye Bakanlığının yayımladığı tutardan "
              "girin.")},
         std::nullopt},
        {CalculatorId::emeklilik,
         QString(tool_titles::kRetirementAge),
         QStringLiteral("elderly"),
         {QStringLiteral("5510 sayılı Sosyal Sigortalar ve Genel Sağlık Sigortası Kanunu m.28.") + access,
          QStringLiteral("5510 geçici m.6, m.7 ve m.9.") + access,
          QStringLiteral("5510 geçici m.95 (7438 s.K. m.1, RG 3.3.2023/32121).") + access,
          QStringLiteral("506 sayılı Sosyal Sigortalar Kanunu geçici m.81.") + access,
          QStringLiteral(
              "1479 sayılı Bağ-Kur Kanunu geçici m.10; 5434 sayılı T.C. Emekli Sandığı Kanunu geçici "
              "m.205.") +
              access,
          QStringLiteral("5510 m.38/2, m.53 son fıkra, m.108/(d); 2829 s.K. m.8.") + access,
          QStringLiteral("SGK Tahsis İşlemlerine İlişkin Tebliğ (RG 12.6.2010/27609) m.7/1-(b),(c).") +
              access,
          QStringLiteral("Borçlanma ve hizmet birleştirme: 5510 m.41, 3201 s.K. m.5, 5510 geçici m.7/8; 5510 "
                         "m.53 son fıkra ve geçici m.2 son fıkra, 2829 s.K. m.8.") +
              access,
          QStringLiteral(
              "Hesap tahmindir: gelecekteki prim günleri girilen yıllık gün (360 = kesintisiz) ve ay "
              "= 30 gün varsayımıyla takvime çevrilir. Bağlayıcı olan SGK'nın hizmet dökümüne "
              "dayanan tespitidir.")},
         std::nullopt},
    };
}

}  // namespace

// Gives the whole table for walking through in hub order, while calculatorInfo serves callers that
// already know which calculator they want. The result is a const reference to one shared list, so
// repeated calls are cheap and two callers see the same rows. References to the list or to its
// rows stay good until static objects are destroyed at program exit; code that runs during that
// teardown must not count on them. A caller that wants a changed or filtered list has to make its
// own copy.
const QList<CalculatorInfo>& calculatorCatalog() {
    // A function-local static is initialised when control first reaches it, so buildCatalog runs
    // on the first call and is skipped on later ones. C++ also guarantees that threads arriving
    // together wait for a single initialisation, so no lock is needed here. Because the list is
    // const, indexing it picks the const operator[] of QList, which returns the stored row without
    // detaching or copying the list. The texts are therefore fixed for the life of the process: a
    // title or source that depends on a setting changed at run time would not be picked up.
    static const QList<CalculatorInfo> catalog = buildCatalog();
    // calculatorInfo relies on this being a reference to the static list. If the function returned
    // a QList by value instead, the row picked there would belong to a temporary list and the
    // reference handed on could be left dangling as soon as the statement ended.
    return catalog;
}

// Looks up one calculator without a search and without a "not found" result: the caller gets a
// reference to the row itself, with the same lifetime as the list. The id must be one of the named
// enumerators. A number from a saved setting or a link has to be checked against the range 0 to 16
// before it is cast to CalculatorId, because an index outside the list breaks the precondition of
// operator[]. The first call may be the one that builds the table.
const CalculatorInfo& calculatorInfo(CalculatorId id) {
    // The enumerators have no explicit values, so they count up from 0 and the cast gives the row
    // number: whoGrowth reads row 0, kredi row 10 and emeklilik row 16. The id stored in the row
    // is not compared with the one asked for. If the dozAyari row were taken out while its
    // enumerator stayed, index 9 would return the loan calculator's title and sources, and each
    // later lookup would be off by one as well. So add, move or remove an enumerator and its row
    // together, at the same position.
    return calculatorCatalog()[static_cast<int>(id)];
}

}  // namespace davo
