/*
 * Keeps the fixed table of reference data sources and decides how fresh each one is. The table is
 * built once on first use and is constant from then on; its row ids tie it to the fixed dates, the
 * partial-table notes and the licence texts. An upstream check turns a page or a HEAD status into
 * an UstSonuc, which can travel through JSON, and vkDurum weighs that result against the date of
 * the data and the row's age limit. A check that fails still yields a result, with the reason in
 * its error text, so the rating can tell "nothing new" from "could not be asked".
 */
#include "datapacks/veri_kaynaklari.h"

#include <QDate>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QSet>
#include <exception>
#include <memory>

#include "core/net/http_client.h"
#include "core/net/http_fetch.h"
#include "core/net/outside_endpoints.h"
#include "core/user_text.h"
#include "datapacks/data_pack_version.h"
#include "drugs/regulatory_flags.h"
#include "drugs/turk_farmakopesi.h"
#include "drugs/who_eml.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

// Dates of shipped tables that have no home of their own in the program yet.
constexpr const char* kOdalarTarihi = "25.09.2026";
// Written day first, the form vkTarihCoz reads. The row has no age limit, so this date matters in
// the comparison with the newest upstream date: a page dated 07.10.2026 marks the row
// kaynaktaYeni, one dated 06.10.2026 does not.
constexpr const char* kFormulerTarihi = "06.10.2026";
// The row allows 730 days from this date and has no upstream check, so its rating moves with age
// alone.
constexpr const char* kFizikokimyaTarihi = "06.10.2026";

// The shipped data behind these rows is a sample or a real table whose own note names another
// source than the publisher the registry would name.
void lisanslariDuzelt(QList<VeriKaynagi>& rows) {
    // Rows are matched by id and only the licence text is replaced. The text written in the table
    // for these five ids therefore never reaches a reader: titck_arac_uyari, for one, ends up with
    // kOrnekVeri. An id renamed in the table but not here would silently keep its table text.
    for (VeriKaynagi& row : rows) {
        if (row.id == QLatin1String("titck_arac_uyari") || row.id == QLatin1String("titck_ek_izleme") ||
            row.id == QLatin1String("turk_farmakopesi"))
            row.lisans = kOrnekVeri;
        else if (row.id == QLatin1String("who_eml"))
            row.lisans = QStringLiteral(
                             "DSÖ EML 2023 ve EMLc 2023, bütün bölümler; ATC kodları DSÖ eEML dışa aktarımı "
                             "13.04.2026 · ") +
                         QString::fromUtf8(kWhoEmlLicence);
        else if (row.id == QLatin1String("icd11"))
            row.lisans = QStringLiteral("DSÖ ICD-11 MMS basit tablo, 2024-01 sürümü · CC BY-ND 3.0 IGO");
    }
}

// The rows are positional aggregates in the field order of VeriKaynagi, so the last three values
// are command, upstream check and licence, and an absent one still needs its std::nullopt. The ids
// are also keys in the stored upstream results and in the notified set; renaming one cuts the row
// off from what is already stored under the old id. The order of the rows is the order of the
// checks.
QList<VeriKaynagi> tablo() {
    QList<VeriKaynagi> rows{
        {QStringLiteral("titck_arac_uyari"), QStringLiteral("TİTCK Araç Uyarı Üçgenleri listesi"),
         QStringLiteral("İlaç kartı · araç uyarısı rozeti"), VkTur::gomulu, 120,
         QStringLiteral("TİTCK yayım tarihi"),
         QStringLiteral("TİTCK'nin en yeni araç uyarı listesi (PDF) indirilir; düzenleyici işaretler betiği "
                        "bu listeyi ve ek izleme tablosunu tarihleriyle okur, program yeniden derlenir."),
         std::nullopt, UstDenetim::titckModul(138), QStringLiteral("TİTCK kamu duyurusu")},
        {QStringLiteral("titck_ek_izleme"), QStringLiteral("TİTCK Ek İzlemeye Tabi İlaçlar listesi"),
         QStringLiteral("İlaç kartı · ▼ ek izleme rozeti"), VkTur::gomulu, 180,
         QStringLiteral("TİTCK yayım tarihi"),
         QStringLiteral("Araç uyarı listesiyle aynı betik: iki liste birlikte yenilenir."), std::nullopt,
         UstDenetim::titckModul(57), QStringLiteral("TİTCK kamu duyurusu")},
        {QStringLiteral("titck_e_recete"), QStringLiteral("TİTCK SKRS E-Reçete İlaç Listesi"),
         QStringLiteral("İlaç Veritabanı · reçete türü, e-reçete durumu"), VkTur::icerik, 14,
         QStringLiteral("Listenin TİTCK tarihi"),
         QStringLiteral("TİTCK her hafta yayımlar: ilaç veritabanı betiği SKRS e-reçete, ruhsatlı ürünler ve "
                        "EK-4/A tablolarını okur, program yeniden derlenir ya da veri paketi yayımlanır."),
         QStringLiteral("python3 tools/make_drug_data.py <veri klasörü> <hazırlanma tarihi> "
                        "tools/drug-data/drugs.ndjson.gz"),
         UstDenetim::titckModul(43), QStringLiteral("TİTCK kamu duyurusu")},
        {QStringLiteral("titck_ruhsat"), QStringLiteral("TİTCK Ruhsatlı Beşeri Tıbbi Ürünler Listesi"),
         QStringLiteral("İlaç Veritabanı · etkin madde, ATC, ruhsat sahibi"), VkTur::icerik, 14,
         QStringLiteral("Listenin TİTCK tarihi"), QStringLiteral("E-reçete listesiyle aynı betik."),
         std::nullopt, UstDenetim::titckModul(85), QStringLiteral("TİTCK kamu duyurusu")},
        {QStringLiteral("sgk_ek4a"), QStringLiteral("SGK EK-4/A Bedeli Ödenecek İlaçlar Listesi"),
         QStringLiteral("İlaç Veritabanı · EK-4/A'da yer alma, kamu no, eşdeğer grup, listeye giriş tarihi"),
         VkTur::icerik, 14, QStringLiteral("Resmî Gazete tarihi"),
         QStringLiteral("Güncel EK-4/A SGK sitesinden indirildikten sonra e-reçete listesiyle aynı betik."),
         std::nullopt, std::nullopt, QStringLiteral("SGK resmî liste")},
        {QStringLiteral("ilac_fiyat"), QStringLiteral("İlaç fiyat listesi"),
         QStringLiteral("İlaç kartı · fiyat, kamu fiyatı"), VkTur::icerik, 21,
         QStringLiteral("Fiyat listesinin işlenme tarihi"),
         QStringLiteral("Yüklü ilaç fiyat listesi yok: program fiyat listesiyle gelmiyor ve bir listeyi içe "
                        "aktarmanın yolu henüz yok; TİTCK'nin ayrıntılı fiyat listesi kamuya açık değildir."),
         std::nullopt, std::nullopt, QString()},
        {QStringLiteral("kub_dizini"), QStringLiteral("TİTCK KÜB / Kullanma Talimatı dizini"),
         QStringLiteral("İlaç kartı · KÜB ve KT bağlantıları"), VkTur::gomulu, 30,
         QStringLiteral("Listenin TİTCK'den çekildiği tarih"),
         QStringLiteral(
             "Yüklü KÜB / KT dizini yok: TİTCK belge listesinin adresleriyle güvenilir bir kopyası "
             "elde değil; ilaç kartı TİTCK'nin arama sayfasını açar."),
         std::nullopt, std::nullopt, QStringLiteral("TİTCK kamu duyurusu")},
        {QStringLiteral("turk_farmakopesi"), QStringLiteral("Türk Farmakopesi dizini"),
         QStringLiteral("İlaç kartı · Türk Farmakopesi bölümü, dizin ekranı"), VkTur::gomulu, 365,
         QStringLiteral("Dizin dosyalarının indirildiği tarih"),
         QStringLiteral("Dizin tabloları TİTCK farmakope sitesinden indirilir; farmakope betiği indirme "
                        "klasörü ve indirme tarihiyle çalıştırılır."),
         std::nullopt, std::nullopt, QStringLiteral("TİTCK (dizin; monograf metni yok)")},
        {QStringLiteral("who_eml"), QStringLiteral("DSÖ Temel İlaçlar Listesi (eEML)"),
         QStringLiteral("İlaç kartı · DSÖ temel ilaç ve AWaRe rozeti"), VkTur::gomulu, 400,
         QStringLiteral("Listenin indirildiği tarih"),
         QStringLiteral("DSÖ listeyi iki yılda bir yeniler (son 2025); tablo indirilir, temel ilaçlar betiği "
                        "programdaki tabloyu yazar."),
         QStringLiteral("python3 tools/make_who_eml.py"), std::nullopt, QStringLiteral("CC BY 3.0 IGO")},
        {QStringLiteral("icd11"), QStringLiteral("DSÖ ICD-11 tanı kodları (Türkçe)"),
         QStringLiteral("Bilimsel Veriler · ICD-11 ek paketi"), VkTur::icerik, std::nullopt,
         QStringLiteral("DSÖ sürümü"),
         QStringLiteral("DSÖ her ocak ayında yeni sürüm yayımlar; Türkçe tablo indirilir, ICD-11 ek paketi "
                        "yeniden kurulur."),
         std::nullopt, UstDenetim::icd11Surum(QStringLiteral("2026-01")), QStringLiteral("CC BY-ND 3.0 IGO")},
        {QStringLiteral("teb_odalar"), QStringLiteral("TEB eczacı odaları rehberi"),
         QStringLiteral("Ana ekran · Bölge Eczacı Odaları"), VkTur::gomulu, 120,
         QStringLiteral("TEB sayfasının okunduğu tarih"),
         QStringLiteral("Odalar betiği TEB'in eczacı odaları sayfasını okur (başkan, telefon ve adresler "
                        "değişir) ve programdaki tabloyu yazar."),
         std::nullopt, std::nullopt, QStringLiteral("TEB kamu sayfası")},
        {QStringLiteral("aemps_fn"), QStringLiteral("İspanya Ulusal Formüleri (AEMPS)"),
         QStringLiteral("Majistral › İspanya Ulusal Formüleri"), VkTur::icerik, std::nullopt,
         QStringLiteral("Formülerin aktarıldığı tarih"),
         QStringLiteral("Yeni ya da güncellenen monograflar çevrilir ve formüler betiğiyle aktarılır."),
         std::nullopt, UstDenetim::aempsListe(), QStringLiteral("AEMPS / RD 1495/2011 (kaynak + tarih)")},
        {QStringLiteral("fizikokimya"), QStringLiteral("Fizikokimyasal veriler (PubChem / HSDB / ICSC)"),
         QStringLiteral("Majistral etken madde monografları"), VkTur::icerik, 730,
         QStringLiteral("PubChem'den çekildiği tarih"),
         QStringLiteral("Durağan veri; betiği önbellekten çalışır."), std::nullopt, std::nullopt,
         QStringLiteral("Kamu malı (NLM) · CC BY 4.0 (ICSC) · CC0")},
        {QStringLiteral("veri_paketi"), QStringLiteral("DAVO veri paketi"),
         QStringLiteral("Bütün içerik ve ilaç veritabanı (kullanıcılara dağıtım)"), VkTur::icerik,
         std::nullopt, QStringLiteral("Bu cihazda kurulu paket sürümü"),
         QStringLiteral("Yayım betiğinin yayımla seçeneği paketi kurar ve veri sunucusuna yükler; cihazlar "
                        "açılışta indirir."),
         std::nullopt, std::nullopt, QString()},
        {QStringLiteral("titck_duyuru"), QStringLiteral("TİTCK geri çekme ve önemli duyurular"),
         QStringLiteral("Ana ekran · geri çekme uyarısı"), VkTur::canli, 1, QStringLiteral("Son kontrol"),
         QStringLiteral("Bakım gerekmez: uygulama açılışta ve 3 saatte bir kendisi denetler."), std::nullopt,
         std::nullopt, QString()},
        {QStringLiteral("haberler"), QStringLiteral("Eczacılık haberleri"),
         QStringLiteral("Eczacılık Haberleri ekranı"), VkTur::canli, 3, QStringLiteral("Son yenileme"),
         QStringLiteral("Bakım gerekmez: ekran açıldığında kopya 30 dakikadan eskiyse yenilenir."),
         std::nullopt, std::nullopt, QString()},
        {QStringLiteral("danistay"), QStringLiteral("Danıştay dava adayı taraması"),
         QStringLiteral("Eczacı Davaları · yeni aday kararlar"), VkTur::canli, 8,
         QStringLiteral("Son tarama"),
         QStringLiteral(
             "Bakım gerekmez: yayıncının kurulumunda haftada bir açılışta ya da Ayarlar'dan elle taranır."),
         std::nullopt, std::nullopt, QString()},
        {QStringLiteral("uzak_duyuru"), QStringLiteral("Uzak duyurular ve paket sürüm kontrolü"),
         QStringLiteral("Açılış duyuruları, etkinlikler, veri paketi güncellemesi"), VkTur::canli, 3,
         QStringLiteral("Son kontrol"), QStringLiteral("Bakım gerekmez: açılışta çekilir."), std::nullopt,
         std::nullopt, QString()},
    };
    // The texts are corrected while the list is still local; veriKaynaklari hands it out as const.
    lisanslariDuzelt(rows);
    return rows;
}

// The later of two optional times. A missing one loses to a present one, so a search can start
// from an empty value and feed in unreadable dates without losing the best found so far; on a tie
// the first stays.
std::optional<QDateTime> enYeni(const std::optional<QDateTime>& a, const std::optional<QDateTime>& b) {
    if (!a) return b;
    if (!b) return a;
    return *b > *a ? b : a;
}

}  // namespace

// The icerik case leaves the switch and shares the final return, which also gives the function a
// value for a number outside the enum.
QString vkTurEtiketi(VkTur tur) {
    switch (tur) {
        case VkTur::canli:
            return QStringLiteral("Uygulama kendisi çekiyor");
        case VkTur::gomulu:
            return QStringLiteral("Programa gömülü veri");
        case VkTur::icerik:
            break;
    }
    return QStringLiteral("İçerik / veri paketi");
}

namespace {

// The first text is an identifier that goes into stored keys, the second is what the user reads.
// The label can be reworded freely; a changed identifier no longer matches the stored keys, and
// the state would be notified again.
struct DurumBilgisi {
    const char* adi;
    const char* etiket;
};

// In the order of VkDurum.
constexpr DurumBilgisi kDurumlar[] = {
    {"kaynaktaYeni", "Kaynakta yeni sürüm"}, {"gecikmis", "Gecikmiş"},
    {"erisilemedi", "Kaynak denetlenemedi"}, {"tarihsiz", "Tarih bilinmiyor"},
    {"yaklasiyor", "Yakında yenilenmeli"},   {"guncel", "Güncel"},
};

// The enum value is the array index and there is no range check. A new VkDurum value needs its
// entry in kDurumlar at the same position, otherwise later states get the wrong text or the index
// runs past the end.
const DurumBilgisi& bilgi(VkDurum durum) {
    return kDurumlar[static_cast<int>(durum)];
}

}  // namespace

// The labels hold Turkish letters, so they have to be decoded as UTF-8.
QString vkDurumEtiketi(VkDurum durum) {
    return QString::fromUtf8(bilgi(durum).etiket);
}

// The identifiers are plain ASCII, for which Latin-1 decoding is exact.
QString vkDurumAdi(VkDurum durum) {
    return QString::fromLatin1(bilgi(durum).adi);
}

// Serves the two kinds of check that read a page; the icd11Surum check asks for sonrakiDosya
// instead. The module number becomes the last part of the path, so titckModul(138) ends in "/138".
QString UstDenetim::adres() const {
    if (tur == Tur::aempsListe)
        return OutsideEndpoints::upstreamHost(QStringLiteral("aemps")) +
               QStringLiteral("/profesional-sanitario/formulacion-magistral/formulario-nacional/");
    return OutsideEndpoints::upstreamHost(QStringLiteral("titck")) + QStringLiteral("/dinamikmodul/") +
           QString::number(modul);
}

// Only the first four characters count and the month is always 01: "2026-01" gives 2026, then
// "2027-01". If those characters are not a number the result is empty.
QString UstDenetim::sonrakiSurum() const {
    bool ok = false;
    const int yil = surum.left(4).toInt(&ok);
    return ok ? QStringLiteral("%1-01").arg(yil + 1) : QString();
}

// The release name is a folder of the path, so with "2026-01" shipped the file is looked for under
// "2027-01". It can exist only once that release is out, which is why its bare presence answers
// the check.
QString UstDenetim::sonrakiDosya() const {
    return OutsideEndpoints::upstreamHost(QStringLiteral("who_release")) +
           QStringLiteral("/static/releasefiles/") + sonrakiSurum() +
           QStringLiteral("/SimpleTabulation-ICD-11-MMS-tr.zip");
}

// Empty optionals are left out, not written as null or false. For yeniVar this keeps three states
// apart: true, false and "not decided", and the last one sends vkDurum to the date comparison.
QJsonObject UstSonuc::toJson() const {
    QJsonObject o;
    if (tarih) o.insert(QStringLiteral("tarih"), tarih->toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("aciklama"), aciklama);
    if (yeniVar) o.insert(QStringLiteral("yeniVar"), *yeniVar);
    if (hata) o.insert(QStringLiteral("hata"), *hata);
    o.insert(QStringLiteral("denetlendi"), denetlendi.toString(Qt::ISODateWithMs));
    return o;
}

// The inverse of toJson. The two fields that steer the rating are strict, since a wrongly typed
// value read as "none" would change the outcome unnoticed; the remaining fields fall back to empty
// values.
std::optional<UstSonuc> UstSonuc::fromJson(const QJsonObject& json) {
    UstSonuc s;
    // A missing key and an explicit null both mean "not decided". Another type, such as the text
    // "true", rejects the whole entry.
    const QJsonValue yeni = json.value(QStringLiteral("yeniVar"));
    if (yeni.isBool())
        s.yeniVar = yeni.toBool();
    else if (!yeni.isUndefined() && !yeni.isNull())
        return std::nullopt;
    const QJsonValue hata = json.value(QStringLiteral("hata"));
    if (hata.isString())
        s.hata = hata.toString();
    else if (!hata.isUndefined() && !hata.isNull())
        return std::nullopt;
    s.tarih = parseIsoDateTime(json.value(QStringLiteral("tarih")).toVariant());
    s.aciklama = json.value(QStringLiteral("aciklama")).toString();
    s.denetlendi = parseIsoDateTime(json.value(QStringLiteral("denetlendi")).toVariant())
                       .value_or(QDateTime::fromMSecsSinceEpoch(0));
    return s;
}

// The local static is built on the first call and never changes, so references and pointers to
// rows stay valid while the program runs. Coroutines rely on this when they hold a row across a
// wait.
const QList<VeriKaynagi>& veriKaynaklari() {
    static const QList<VeriKaynagi> rows = tablo();
    return rows;
}

// A linear search over the constant list. The caller doesn't own the pointer and must expect
// nullptr for an unknown id.
const VeriKaynagi* veriKaynagi(const QString& id) {
    for (const VeriKaynagi& row : veriKaynaklari())
        if (row.id == id) return &row;
    return nullptr;
}

// An empty answer is meaningful: VeriKaynaklariDurum asks here first and goes on to its other
// sources only when nothing comes back. An id added here therefore hides any other date for that
// row.
QString vkSabitTarih(const QString& id) {
    const char* text = nullptr;
    if (id == QLatin1String("titck_arac_uyari"))
        text = kVehicleTableDate;
    else if (id == QLatin1String("titck_ek_izleme"))
        text = kMonitoringTableDate;
    else if (id == QLatin1String("turk_farmakopesi"))
        text = kTurkFarmakopesiTarihi;
    else if (id == QLatin1String("who_eml"))
        text = kWhoEmlRetrievedDate;
    else if (id == QLatin1String("teb_odalar"))
        text = kOdalarTarihi;
    else if (id == QLatin1String("aemps_fn"))
        text = kFormulerTarihi;
    else if (id == QLatin1String("fizikokimya"))
        text = kFizikokimyaTarihi;
    return text ? QString::fromUtf8(text) : QString();
}

// Each note comes from the table's own area, so it changes together with the table. The rows that
// have one are matched by id.
std::optional<QString> vkKismiTablo(const QString& id) {
    if (id == QLatin1String("titck_arac_uyari")) return vehicleTablePartialNote();
    if (id == QLatin1String("titck_ek_izleme")) return monitoringTablePartialNote();
    if (id == QLatin1String("who_eml")) return whoEmlPartialNote();
    return std::nullopt;
}

// The order of the tests is the ranking, and the first hit returns. Age is measured from the date
// of the data to `simdi`, which the caller passes in so that all rows of one run can be rated at
// the same moment.
VkDurum vkDurum(const VeriKaynagi& kaynak, const std::optional<QDateTime>& veriTarihi,
                const std::optional<UstSonuc>& ust, const QDateTime& simdi) {
    // A result with an error says nothing about new releases, so its other fields are ignored and
    // the error is weighed further down.
    const bool hataVar = ust && ust->hata;
    if (ust && !hataVar) {
        // An empty optional is not equal to true, so this holds only for an explicit yes.
        if (ust->yeniVar == true) return VkDurum::kaynaktaYeni;
        // Dates decide only while yeniVar is empty; an explicit false ends the question even if
        // the upstream date is later. Calendar days are compared, so two times on the same day do
        // not count as a newer release.
        if (!ust->yeniVar && ust->tarih && veriTarihi && ust->tarih->date() > veriTarihi->date())
            return VkDurum::kaynaktaYeni;
    }
    // Rows without a limit cannot become overdue or come close to it. A missing data date counts
    // against them only if they have no upstream check of their own; icd11 without a date would
    // still be guncel, veri_paketi would be tarihsiz.
    if (!kaynak.azamiGun) {
        if (hataVar) return VkDurum::erisilemedi;
        if (!veriTarihi && !kaynak.ust) return VkDurum::tarihsiz;
        return VkDurum::guncel;
    }
    if (!veriTarihi) return VkDurum::tarihsiz;
    // Whole days, with the rest cut off: 14 days and 23 hours are 14. With a limit of 14 such a
    // source is not yet overdue; it becomes so at 15 full days.
    const qint64 yas = veriTarihi->msecsTo(simdi) / (24LL * 60 * 60 * 1000);
    if (yas > *kaynak.azamiGun) return VkDurum::gecikmis;
    // Tested after the age, so an overdue source stays gecikmis even when its publisher could not
    // be reached.
    if (hataVar) return VkDurum::erisilemedi;
    // The last fifth of the allowed time. For a limit of 14 days the threshold is 11.2, so 11 days
    // are still guncel and 12 to 14 days are yaklasiyor.
    if (double(yas) > 0.8 * *kaynak.azamiGun) return VkDurum::yaklasiyor;
    return VkDurum::guncel;
}

// The pattern is not anchored, so the date may stand anywhere in a title or a file name. Only the
// first match is looked at; if it is no real date, a later one in the same text is not tried.
std::optional<QDateTime> vkTarihCoz(const QString& metin) {
    static const QRegularExpression pattern(QStringLiteral("([0-9]{2})[./]([0-9]{2})[./]([0-9]{2,4})"));
    const QRegularExpressionMatch m = pattern.match(metin);
    if (!m.hasMatch()) return std::nullopt;
    const int gun = m.captured(1).toInt();
    const int ay = m.captured(2).toInt();
    int yil = m.captured(3).toInt();
    // "13.04.26" becomes 2026. A three-digit year is also matched by the pattern but stays below
    // 2000 and is turned down by the range test.
    if (yil < 100) yil += 2000;
    if (ay < 1 || ay > 12 || gun < 1 || gun > 31 || yil < 2000 || yil > 2100) return std::nullopt;
    // An impossible day (31.02.) is a misread, not a date in the next month.
    const QDate date(yil, ay, gun);
    if (!date.isValid()) return std::nullopt;
    return date.startOfDay();
}

// Looks at the part of each attachment name between the folder and the first underscore, so a date
// after that underscore is not seen. A name such as "Liste 25.09.2026_1" counts as 25.09.2026;
// names without a date add nothing. The page may list files in any order, as the newest date wins.
std::optional<QDateTime> titckEnYeniTarih(const QString& sayfa) {
    static const QRegularExpression pattern(QStringLiteral("dynamicModulesAttachment/([^\"_]+)_"));
    std::optional<QDateTime> newest;
    for (auto it = pattern.globalMatch(sayfa); it.hasNext();)
        newest = enYeni(newest, vkTarihCoz(it.next().captured(1)));
    return newest;
}

// Counts different file names in the three monograph folders. The set is needed because a page may
// link the same PDF more than once, and a plain count of links could exceed kAempsAktarilan
// without a new monograph.
int aempsMonografSayisi(const QString& sayfa) {
    static const QRegularExpression pattern(QStringLiteral(
        "monografias/(?:formulas-magistrales-tipificadas(?:-pediatricas)?|preparados-oficinales)/(fn_[^\"/"
        "]+\\.pdf)"));
    QSet<QString> names;
    for (auto it = pattern.globalMatch(sayfa); it.hasNext();) names.insert(it.next().captured(1));
    return int(names.size());
}

// Reads two kinds of file names and keeps the newest date of both. An update stamp is day, month,
// year without separators: "actualizado-05032024" is 5 March 2024. A name with just a year counts
// as 1 January of it, so a stamped update from later in that year wins.
std::optional<QDateTime> aempsEnYeniTarih(const QString& sayfa) {
    static const QRegularExpression updated(QStringLiteral("actualizado-([0-9]{2})([0-9]{2})([0-9]{4})"));
    static const QRegularExpression yearly(QStringLiteral("formulario-nacional/[^\"]*?fn_([0-9]{4})_"));
    std::optional<QDateTime> newest;
    for (auto it = updated.globalMatch(sayfa); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
        // Eight digits need not form a date; an impossible one is skipped.
        if (date.isValid()) newest = enYeni(newest, date.startOfDay());
    }
    for (auto it = yearly.globalMatch(sayfa); it.hasNext();)
        newest = enYeni(newest, QDate(it.next().captured(1).toInt(), 1, 1).startOfDay());
    return newest;
}

// Gives back the status even when it is an error status, because for the release check a 404 is an
// answer. The address is taken by value, so it lives in the coroutine for as long as the request
// does.
QCoro::Task<int> UygulamaHttp::durum(QString adres) {
    const QUrl url = parseHttpUri(adres);
    const std::unique_ptr<QNetworkAccessManager> client = newHttpClient();
    // Declared after the client so that it is destroyed first; the manager is the parent of its
    // replies and would otherwise delete this one a second time.
    const std::unique_ptr<QNetworkReply> reply(client->head(newHttpRequest(url)));
    // Filled by awaitResponseHead once a status is known. It is what separates an error answer
    // from no answer when the exception arrives.
    std::optional<int> seen;
    try {
        auto head = awaitResponseHead(reply.get(), zamanAsimi, &seen);
        co_return co_await head;
    } catch (const HttpFetchException&) {
        // Any answer is a result here; only a request that got none fails.
        if (!seen) throw;
    }
    co_return *seen;
}

namespace {

// Does the check without catching anything: transport failures leave as exceptions, for
// vkUstDenetle to turn into results. Answers that arrive but make no sense set `hata` here. `http`
// is a reference held across the waits, so the object must outlive the task.
QCoro::Task<UstSonuc> denetimYap(UstDenetim denetim, UygulamaHttp& http, QDateTime simdi) {
    UstSonuc s;
    s.denetlendi = simdi;
    HttpGetOptions options;
    // Applies to the two page downloads; the HEAD request goes by the timeout of the UygulamaHttp
    // object.
    options.timeout = kSayfaZamanAsimi;
    switch (denetim.tur) {
        case UstDenetim::Tur::titckModul: {
            auto fetch = httpGetText(denetim.adres(), options);
            const QString sayfa = co_await fetch;
            s.tarih = titckEnYeniTarih(sayfa);
            // A page without a single dated file is reported as an error; returned as an empty
            // result it would look like "nothing new".
            if (!s.tarih)
                s.hata = QStringLiteral("Sayfada tarihli dosya bulunamadı — sayfa biçimi değişmiş olabilir.");
            else
                s.aciklama = formatDateShort(*s.tarih) + QStringLiteral(" tarihli liste");
            break;
        }
        case UstDenetim::Tur::icd11Surum: {
            auto request = http.durum(denetim.sonrakiDosya());
            const int status = co_await request;
            const QString sonraki = denetim.sonrakiSurum();
            // Only 200 and 404 are taken as an answer, and both set yeniVar, so vkDurum never
            // compares dates for this kind. A 503, for example, becomes an error and leaves the
            // question open.
            if (status == 200) {
                s.aciklama = sonraki + QStringLiteral(" sürümü yayımlanmış");
                s.yeniVar = true;
            } else if (status == 404) {
                s.aciklama = sonraki + QStringLiteral(" sürümü henüz yok");
                s.yeniVar = false;
            } else {
                s.hata = QStringLiteral("Beklenmeyen yanıt: HTTP %1").arg(status);
            }
            break;
        }
        case UstDenetim::Tur::aempsListe: {
            auto fetch = httpGetText(denetim.adres(), options);
            const QString sayfa = co_await fetch;
            const int sayi = aempsMonografSayisi(sayfa);
            const std::optional<QDateTime> tarih = aempsEnYeniTarih(sayfa);
            // Both readings have to succeed. A count without a date, or a date without monographs,
            // is treated as a changed page.
            if (tarih && sayi != 0) {
                s.tarih = tarih;
                s.aciklama = QStringLiteral("%1 monograf (aktarılan %2), en yeni güncelleme %3")
                                 .arg(sayi)
                                 .arg(kAempsAktarilan)
                                 .arg(formatDateShort(*tarih));
                // Set only for a surplus: with 82 listed against 81 imported there is certainly
                // something new. With 81 or fewer it stays empty, and vkDurum then decides by the
                // newest update date, which also catches a revised monograph.
                if (sayi > kAempsAktarilan) s.yeniVar = true;
            } else {
                s.hata = QStringLiteral("Listede monograf bulunamadı — sayfa değişmiş olabilir.");
            }
            break;
        }
    }
    co_return s;
}

}  // namespace

// Wraps denetimYap so that exceptions become an ordinary result. The check and the time are taken
// by value and remain valid over the waits; `http` must live until the task ends.
QCoro::Task<UstSonuc> vkUstDenetle(UstDenetim denetim, UygulamaHttp& http, QDateTime simdi) {
    QString hata;
    try {
        auto check = denetimYap(denetim, http, simdi);
        co_return co_await check;
    } catch (const HttpFetchException& e) {
        hata = e.message();
    } catch (const std::exception& e) {
        hata = userText(e);
    } catch (...) {
        hata = QStringLiteral("Bilinmeyen hata");
    }
    // A fresh result, so nothing from the broken check slips in. It still carries the time of the
    // attempt, and with yeniVar and date empty only the error can affect the rating.
    UstSonuc s;
    s.denetlendi = simdi;
    s.hata = hata;
    co_return s;
}

}  // namespace davo
