/*
 * Supplies the fixed list of statutory leave rules as Turkish display texts, together with the
 * line naming their source. The day counts are words inside strings, and nothing here calculates
 * with them. The minimum that StaffMember::listSubtitle compares against comes from
 * statutoryAnnualLeaveDays, not from a lookup in this list, so a legal change has to be considered
 * in both places. A rule keeps its duration and its pay kind apart, and durationLine joins them
 * only when the text is needed.
 */
#include "business/statutory_leave_rules.h"

namespace davo {

// Builds a new string and leaves the stored duration as it is, so repeated calls do not pile up
// suffixes. The marriage rule, "3 gün" and paid, becomes "3 gün · ücretli"; the foster family
// rule, "10 gün" and unpaid, becomes "10 gün · ücretsiz".
QString StatutoryLeaveRule::durationLine() const {
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // here when a pay kind is added. Until it gets a case, such a kind would show the bare
    // duration.
    switch (pay) {
        case StatutoryLeavePay::ucretli:
            // The separator also occurs inside some durations, such as the annual leave one with
            // its three service bands. The suffix is therefore the last piece, and splitting the
            // line at the first separator would not recover the duration.
            return duration + QStringLiteral(" · ücretli");
        case StatutoryLeavePay::ucretsiz:
            return duration + QStringLiteral(" · ücretsiz");
        case StatutoryLeavePay::bilgi:
            // Information rules leave the switch without a suffix: the adoption rule stays "8
            // hafta". Claiming either kind of pay would be wrong for rows that describe a period
            // or a condition, such as how annual leave may be divided.
            break;
    }
    // Placed after the switch so that every path returns a value, including a pay value outside
    // the three enumerators.
    return duration;
}

// The list is built on the first call, and C++ guarantees that this happens once even with several
// threads. It then lives until the program ends, so callers may keep the reference, but they
// cannot change the list through it. Row order is display order. Each row fills the struct by
// position: title, duration, reference, pay, explanation. The first three are all texts, so
// swapping two of them still compiles and only shows on screen. Rows without an explanation pass
// nullopt, which keeps "no explanation" distinct from an empty text.
const QList<StatutoryLeaveRule>& statutoryLeaveRules() {
    // clang-format off
    static const QList<StatutoryLeaveRule> rules = {
        {QStringLiteral("Yıllık ücretli izin"),
         QStringLiteral("1–5 yıl (5 dahil): 14 gün · 5 yıldan fazla, 15 yıldan az: 20 gün · 15 yıl ve üzeri: 26 gün"),
         QStringLiteral("4857 sayılı İş Kanunu m.53"), StatutoryLeavePay::ucretli,
         QStringLiteral("En az bir yıl çalışmış olana verilir (deneme süresi dahil). 18 ve daha küçük, 50 ve daha yukarı yaşta 20 günden az olamaz. Sözleşmeyle artırılabilir; izin hakkından vazgeçilemez.")},
        {QStringLiteral("Yıllık iznin kullanılacağı dönem"),
         QStringLiteral("Her hizmet yılının izni, gelecek hizmet yılı içinde"),
         QStringLiteral("4857 sayılı İş Kanunu m.54/4"), StatutoryLeavePay::bilgi,
         std::nullopt},
        {QStringLiteral("Yıllık iznin bölünmesi"),
         QStringLiteral("Anlaşmayla bölünebilir; bir bölümü 10 günden az olamaz"),
         QStringLiteral("4857 sayılı İş Kanunu m.56/1–3"), StatutoryLeavePay::bilgi,
         QStringLiteral("İşveren tek başına bölemez. Yıl içinde verilen diğer ücretli/ücretsiz izinler ile dinlenme ve hastalık izinleri yıllık izne mahsup edilemez (m.56/4).")},
        {QStringLiteral("İzne rastlayan tatil günleri"),
         QStringLiteral("Ulusal bayram, hafta tatili ve genel tatil günleri izin süresinden sayılmaz"),
         QStringLiteral("4857 sayılı İş Kanunu m.56/5"), StatutoryLeavePay::bilgi,
         std::nullopt},
        {QStringLiteral("Yol izni"),
         QStringLiteral("Toplam 4 güne kadar"),
         QStringLiteral("4857 sayılı İş Kanunu m.56/6"), StatutoryLeavePay::ucretsiz,
         QStringLiteral("İznini işyerinin bulunduğu yerden başka yerde geçirecek olana, istemesi ve belgelemesi koşuluyla.")},
        {QStringLiteral("Evlenme"),
         QStringLiteral("3 gün"),
         QStringLiteral("4857 sayılı İş Kanunu Ek m.2/1"), StatutoryLeavePay::ucretli,
         std::nullopt},
        {QStringLiteral("Evlat edinme"),
         QStringLiteral("3 gün"),
         QStringLiteral("4857 sayılı İş Kanunu Ek m.2/1"), StatutoryLeavePay::ucretli,
         std::nullopt},
        {QStringLiteral("Ölüm (ana, baba, eş, kardeş, çocuk)"),
         QStringLiteral("3 gün"),
         QStringLiteral("4857 sayılı İş Kanunu Ek m.2/1"), StatutoryLeavePay::ucretli,
         std::nullopt},
        {QStringLiteral("Eşin doğum yapması (babalık)"),
         QStringLiteral("10 gün"),
         QStringLiteral("4857 sayılı İş Kanunu Ek m.2/1"), StatutoryLeavePay::ucretli,
         std::nullopt},
        {QStringLiteral("Engelli ya da süreğen hastalığı olan çocuğun tedavisi"),
         QStringLiteral("Bir yıl içinde 10 güne kadar (toptan ya da bölümler hâlinde)"),
         QStringLiteral("4857 sayılı İş Kanunu Ek m.2/2"), StatutoryLeavePay::ucretli,
         QStringLiteral("En az yüzde yetmiş engelli ya da süreğen hastalığı olan çocuk; hastalık raporuna dayalı; çalışan ebeveynden yalnız biri kullanır.")},
        {QStringLiteral("Analık izni"),
         QStringLiteral("Doğumdan önce 8, sonra 16 hafta: toplam 24 hafta"),
         QStringLiteral("4857 sayılı İş Kanunu m.74/1"), StatutoryLeavePay::bilgi,
         QStringLiteral("Çoğul gebelikte doğum öncesine 2 hafta eklenir. Doktor onayıyla doğumdan önceki iki haftaya kadar çalışılabilir; çalışılan süre doğum sonrasına eklenir. Ücreti işveren ödemek zorunda değildir; iş göremezlik ödeneği SGK mevzuatına tabidir.")},
        {QStringLiteral("Evlat edinmede analık hâli izni"),
         QStringLiteral("8 hafta"),
         QStringLiteral("4857 sayılı İş Kanunu m.74/1"), StatutoryLeavePay::bilgi,
         QStringLiteral("Üç yaşını doldurmamış çocuğu evlat edinen eşlerden birine ya da evlat edinene, çocuğun teslim tarihinden itibaren.")},
        {QStringLiteral("Koruyucu aile izni"),
         QStringLiteral("10 gün"),
         QStringLiteral("4857 sayılı İş Kanunu m.74/1 (ek cümle: 22.04.2026 – 7578/15)"), StatutoryLeavePay::ucretsiz,
         QStringLiteral("Çocuğun teslim edildiği tarihten sonra, işçinin isteği üzerine.")},
        {QStringLiteral("Doğum sonrası yarı zamanlı izin"),
         QStringLiteral("Birinci doğumda 60, ikinci doğumda 120, sonraki doğumlarda 180 gün; haftalık çalışma süresinin yarısı kadar"),
         QStringLiteral("4857 sayılı İş Kanunu m.74/2"), StatutoryLeavePay::ucretsiz,
         QStringLiteral("Çoğul doğumda otuzar gün eklenir; çocuğun engelli doğması hâlinde 360 gün. Bu sürede süt izni uygulanmaz.")},
        {QStringLiteral("Hamilelikte periyodik kontrol"),
         QStringLiteral("Kontroller için"),
         QStringLiteral("4857 sayılı İş Kanunu m.74/4"), StatutoryLeavePay::ucretli,
         std::nullopt},
        {QStringLiteral("Analık sonrası ücretsiz izin"),
         QStringLiteral("6 aya kadar"),
         QStringLiteral("4857 sayılı İş Kanunu m.74/6"), StatutoryLeavePay::ucretsiz,
         QStringLiteral("İsteği hâlinde; bu süre yıllık ücretli izin hakkının hesabında dikkate alınmaz.")},
        {QStringLiteral("Süt izni"),
         QStringLiteral("Günde toplam 1,5 saat"),
         QStringLiteral("4857 sayılı İş Kanunu m.74/7"), StatutoryLeavePay::ucretli,
         QStringLiteral("Bir yaşından küçük çocuk için; saatlerini işçi belirler, günlük çalışma süresinden sayılır.")},
        {QStringLiteral("Hafta tatili"),
         QStringLiteral("Yedi günlük dilimde kesintisiz en az 24 saat"),
         QStringLiteral("4857 sayılı İş Kanunu m.46"), StatutoryLeavePay::ucretli,
         std::nullopt},
        {QStringLiteral("Yeni iş arama izni"),
         QStringLiteral("Bildirim süresi içinde günde en az 2 saat"),
         QStringLiteral("4857 sayılı İş Kanunu m.27"), StatutoryLeavePay::ucretli,
         QStringLiteral("İşçi isterse saatleri birleştirip toplu kullanabilir.")},
        {QStringLiteral("Ulusal bayram ve genel tatiller"),
         QStringLiteral("29 Ekim (28 Ekim 13.00'ten itibaren) · 23 Nisan · 19 Mayıs · 30 Ağustos · 1 Ocak · 1 Mayıs · 15 Temmuz · Ramazan Bayramı (arife 13.00'ten itibaren 3,5 gün) · Kurban Bayramı (arife 13.00'ten itibaren 4,5 gün)"),
         QStringLiteral("2429 sayılı Kanun m.1–2"), StatutoryLeavePay::bilgi,
         std::nullopt},
    };
    // clang-format on
    return rules;
}

// Names the same two laws that the references in the list cite, so a rule taken from a third law
// needs this sentence extended as well.
QString statutoryLeaveSourceLine() {
    // The host comes from the header constant, so it is changed in one place. The access date is
    // fixed text, not read from the clock, and has to be edited by hand whenever the rules are
    // compared with the legislation again.
    return QStringLiteral("Kaynak: ") + kLegislationPortalHost +
           QStringLiteral(
               " — 4857 sayılı İş Kanunu ve 2429 sayılı Kanun, güncel metin (erişim 05.10.2026). "
               "Süreler alt sınırdır; sözleşmeyle artırılabilir.");
}

}  // namespace davo
