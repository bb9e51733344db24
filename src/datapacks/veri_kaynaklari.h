#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <chrono>
#include <optional>

namespace davo {

// The registry of the reference data the program shows and how old each source may get: lists
// built into the program, lists delivered in data packs and feeds the program fetches itself.
// Some sources have an upstream check that asks the publishing site whether a newer release is
// out; the hosts of those sites are settings (OutsideEndpoints).
// The built-in drug tables it dates belong to drugs, an area below datapacks.

enum class VkTur { canli, gomulu, icerik };
QString vkTurEtiketi(VkTur tur);

// Freshness of a source, most urgent first.
enum class VkDurum { kaynaktaYeni, gecikmis, erisilemedi, tarihsiz, yaklasiyor, guncel };
QString vkDurumEtiketi(VkDurum durum);
// The name stored in the notified set ("gecikmis").
QString vkDurumAdi(VkDurum durum);

// Where a source's newer release can be seen.
struct UstDenetim {
    enum class Tur { titckModul, icd11Surum, aempsListe };

    Tur tur = Tur::titckModul;
    int modul = 0;  // titckModul: the agency site's module number
    QString surum;  // icd11Surum: the shipped release, "2026-01"

    static UstDenetim titckModul(int modul) { return {Tur::titckModul, modul, {}}; }
    static UstDenetim icd11Surum(const QString& surum) { return {Tur::icd11Surum, 0, surum}; }
    static UstDenetim aempsListe() { return {Tur::aempsListe, 0, {}}; }

    // titckModul: the module page; aempsListe: the national formulary page.
    QString adres() const;
    // icd11Surum: the Turkish tabulation file of the next year's release.
    QString sonrakiDosya() const;
    // icd11Surum: "2027-01" after "2026-01"; empty when the release is unreadable.
    QString sonrakiSurum() const;
};

// The result of one upstream check, kept as JSON in the settings.
struct UstSonuc {
    std::optional<QDateTime> tarih;  // newest upstream release
    QString aciklama;
    std::optional<bool> yeniVar;  // none: decided by `tarih`
    std::optional<QString> hata;
    QDateTime denetlendi;

    QJsonObject toJson() const;
    // None when "yeniVar" is not a boolean or "hata" not a text; dates are read leniently (a
    // missing "denetlendi" is the start of the epoch).
    static std::optional<UstSonuc> fromJson(const QJsonObject& json);
};

// One row of the registry; every field is fixed in the table.
struct VeriKaynagi {
    QString id;
    QString ad;
    QString kullanim;
    VkTur tur = VkTur::gomulu;
    std::optional<int> azamiGun;  // days after the data date; none: no age limit
    QString tarihEtiketi;
    QString guncelleme;
    std::optional<QString> komut;
    std::optional<UstDenetim> ust;
    QString lisans;  // empty when none is stated
};

// The eighteen sources in table order (the order of checks and notification lines).
const QList<VeriKaynagi>& veriKaynaklari();
const VeriKaynagi* veriKaynagi(const QString& id);

// The licence text of the sample data the program ships in place of a published list.
inline const QString kOrnekVeri = QStringLiteral("örnek veri");

// The fixed data dates of the tables shipped with the program (day.month.year), by row id; empty
// for rows whose date is read elsewhere.
QString vkSabitTarih(const QString& id);
// For a table shipped with the program that holds only part of its source, the table's own
// "Kısmi tablo" line; none for a complete table and for rows whose data is not shipped.
std::optional<QString> vkKismiTablo(const QString& id);

// The first rule that matches: a newer upstream release, overdue, upstream unreachable, undated,
// close to its limit, current.
VkDurum vkDurum(const VeriKaynagi& kaynak, const std::optional<QDateTime>& veriTarihi,
                const std::optional<UstSonuc>& ust, const QDateTime& simdi);

// The first "dd.mm.yyyy" (or "/", or a two-digit year taken as 20yy) in the text as local midnight;
// none when there is none or it is no real day of the years 2000 to 2100.
std::optional<QDateTime> vkTarihCoz(const QString& metin);

// The page parsers of the upstream checks.
std::optional<QDateTime> titckEnYeniTarih(const QString& sayfa);
int aempsMonografSayisi(const QString& sayfa);
std::optional<QDateTime> aempsEnYeniTarih(const QString& sayfa);
// Monographs imported from the national formulary.
inline constexpr int kAempsAktarilan = 81;

// The HEAD request of the ICD-11 release check: sent with the shared client, not through the
// fetch routine, so it is neither logged nor sent with the program's user agent.
class UygulamaHttp {
public:
    virtual ~UygulamaHttp() = default;
    // The HTTP status of a HEAD request to `adres`; a request that gets no answer is thrown.
    virtual QCoro::Task<int> durum(QString adres);

    std::chrono::milliseconds zamanAsimi = std::chrono::seconds(20);
};

// Runs one upstream check; never throws, failures become `hata`.
QCoro::Task<UstSonuc> vkUstDenetle(UstDenetim denetim, UygulamaHttp& http, QDateTime simdi);

// Fetching a module or formulary page may take this long.
inline constexpr std::chrono::seconds kSayfaZamanAsimi{40};

}  // namespace davo
