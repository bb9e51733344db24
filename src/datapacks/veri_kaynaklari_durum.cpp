/*
 * Finds the date of each source's data on this device, runs the upstream checks and notifies about
 * sources that need renewing. Check results lie in the settings as one JSON map by row id; each
 * check rewrites that map and emits changed(). The daily run first prepares the facts and takes in
 * a newer report file, then checks the sources one after another, and finally rates all rows with
 * vkDurum. Only states missing from the stored notified set are announced, so the preparation has
 * to come before the rating and the set is replaced after it.
 */
#include "datapacks/veri_kaynaklari_durum.h"

#include <qcoro/qcorotimer.h>

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <stdexcept>

#include "core/app_settings.h"
#include "core/box_store.h"
#include "core/data_source_facts.h"
#include "core/settings_keys.h"
#include "core/user_text.h"
#include "datapacks/data_pack_service.h"
#include "datapacks/data_pack_version.h"
#include "datapacks/remote_notice_service.h"
#include "reminders/notification_service.h"
#include "utils/clock.h"
#include "utils/platform/app_folders.h"
#include "utils/test_resets.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

using namespace std::chrono_literals;

// Rethrows the stored exception to reach its type, so the pointer must not be null; the callers
// pass std::current_exception() from inside a catch block.
QString hataMetni(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return userText(e);
    } catch (...) {
        return QStringLiteral("bilinmeyen hata");
    }
}

// The drug database's source list, for rows 3 to 5: the first source whose name holds one of the
// words. SGK writes its list both as "EK-4A" and "EK-4/A" (the shipped list names it the second way).
const QHash<QString, QStringList>& ilacListesiKelimeleri() {
    // The keys are row ids, and one matching word is enough. The same map also tells lisans which
    // rows depend on the drug database.
    static const QHash<QString, QStringList> words{
        {QStringLiteral("titck_e_recete"), {QStringLiteral("E-Reçete")}},
        {QStringLiteral("titck_ruhsat"), {QStringLiteral("Ruhsatlı")}},
        {QStringLiteral("sgk_ek4a"), {QStringLiteral("EK-4A"), QStringLiteral("EK-4/A")}},
    };
    return words;
}

// The first source with a matching name decides, even if it turns out to have no date; later ones
// are not tried. No source list at all also gives none, and the row then counts as undated.
std::optional<QDateTime> ilacListesiTarihi(const QStringList& words) {
    const std::optional<QList<QPair<QString, QString>>> sources = DataSourceFacts::drugListSources();
    if (!sources) return std::nullopt;
    for (const auto& [name, info] : *sources) {
        if (std::none_of(words.begin(), words.end(), [&name](const QString& w) { return name.contains(w); }))
            continue;
        // The date in the name comes first; the accompanying text is searched only if the name
        // holds no valid one.
        const std::optional<QDateTime> date = vkTarihCoz(name);
        return date ? date : vkTarihCoz(info);
    }
    return std::nullopt;
}

// The shipped drug database is the sample while its source list names the sample.
bool ilacListesiOrnek() {
    // The name is compared in folded form, so the words searched for are written without Turkish
    // letters.
    const std::optional<QList<QPair<QString, QString>>> sources = DataSourceFacts::drugListSources();
    if (!sources) return false;
    for (const auto& source : *sources)
        if (foldSearch(source.first).contains(QLatin1String("ornek veri"))) return true;
    return false;
}

// Without an open settings box the value is invalid, which the readers here treat like a setting
// that was never written.
QVariant storedValue(const char* key) {
    DataBox* box = settingsBox();
    return box ? box->get(QString::fromLatin1(key)) : QVariant();
}

}  // namespace

// Created on first use and never deleted, so no destructor runs at exit while other static objects
// are going away.
VeriKaynaklariDurum& VeriKaynaklariDurum::instance() {
    static VeriKaynaklariDurum* durum = new VeriKaynaklariDurum;
    return *durum;
}

// Clears the members but keeps the object itself, so references to it stay valid. Stored settings
// are not touched here.
void VeriKaynaklariDurum::resetForTests() {
    VeriKaynaklariDurum& d = instance();
    d.http_.reset();
    d.pause_ = {};
    d.calisiyor_ = false;
}

// Created at the first check; an object already in http_ is used as it is.
UygulamaHttp& VeriKaynaklariDurum::http() {
    if (!http_) http_ = std::make_shared<UygulamaHttp>();
    return *http_;
}

// A function set in pause_ takes the place of the real timer, so the waits between checks can be
// replaced.
QCoro::Task<void> VeriKaynaklariDurum::bekle(std::chrono::milliseconds sure) {
    if (pause_) {
        auto pause = pause_(sure);
        co_await pause;
    } else {
        auto sleep = QCoro::sleepFor(sure);
        co_await sleep;
    }
}

// The sources are asked in a fixed order and the first that knows the id answers, even if its
// answer is "no date". May throw; veriTarihi is the guarded way in.
std::optional<QDateTime> VeriKaynaklariDurum::veriTarihiOku(const QString& id) const {
    if (const QString sabit = vkSabitTarih(id); !sabit.isEmpty()) return vkTarihCoz(sabit);
    if (const auto word = ilacListesiKelimeleri().constFind(id); word != ilacListesiKelimeleri().constEnd())
        return ilacListesiTarihi(*word);
    // The drug tables' and the agenda feeds' dates, as their areas handed them in.
    if (DataSourceFacts::hasDate(id)) return DataSourceFacts::date(id);
    if (id == QLatin1String("icd11")) {
        const VeriKaynagi* row = veriKaynagi(id);
        if (!row || !row->ust) return std::nullopt;
        // The release names a month, so its first day is used: "2026-01" becomes 2026-01-01.
        const QDate first = QDate::fromString(row->ust->surum + QStringLiteral("-01"), Qt::ISODate);
        return first.isValid() ? std::optional(first.startOfDay()) : std::nullopt;
    }
    if (id == QLatin1String("veri_paketi")) {
        // The installed pack counts first; the version named by the server stands in only when
        // none is installed. The version text must itself be a date and time, or the row has no
        // date.
        std::optional<QString> version = DataPackService::instance().installedVersion();
        if (!version) version = RemoteNoticeService::instance().remoteVersion();
        return version ? parseIsoDateTime(*version) : std::nullopt;
    }
    if (id == QLatin1String("uzak_duyuru")) return RemoteNoticeService::instance().checkedAt();
    return std::nullopt;
}

// One unreadable source becomes undated instead of stopping the loop that rates all rows; the
// reason goes to the log.
std::optional<QDateTime> VeriKaynaklariDurum::veriTarihi(const QString& id) const {
    try {
        return veriTarihiOku(id);
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Veri Kaynakları: ") + id +
                                  QStringLiteral(" tarihi okunamadı: ") + hataMetni(std::current_exception());
        return std::nullopt;
    }
}

// All or nothing: text that is no JSON object, or a single entry that UstSonuc rejects, gives an
// empty map. Readers never work with part of the stored results.
QHash<QString, UstSonuc> VeriKaynaklariDurum::ustSonuclari() const {
    const QVariant stored = storedValue(settings_keys::kSourceUpstreamResults);
    if (stored.typeId() != QMetaType::QString) return {};
    const QJsonDocument doc = QJsonDocument::fromJson(stored.toString().toUtf8());
    if (!doc.isObject()) return {};
    QHash<QString, UstSonuc> out;
    const QJsonObject all = doc.object();
    for (auto it = all.constBegin(); it != all.constEnd(); ++it) {
        if (!it.value().isObject()) return {};
        std::optional<UstSonuc> sonuc = UstSonuc::fromJson(it.value().toObject());
        if (!sonuc) return {};
        out.insert(it.key(), *sonuc);
    }
    return out;
}

// The pack has no upstream check in the table; its result is put together from what the notice
// service last learned. yeniVar is always set, so vkDurum does not compare dates here. Before the
// first contact with the server there is no result.
std::optional<UstSonuc> VeriKaynaklariDurum::paketDurumu() const {
    try {
        const RemoteNoticeService& notices = RemoteNoticeService::instance();
        const std::optional<QDateTime> checked = notices.checkedAt();
        if (!checked) return std::nullopt;
        UstSonuc s;
        s.denetlendi = *checked;
        if (const std::optional<QString> offered = notices.availableVersion()) {
            s.aciklama = QStringLiteral("sunucuda daha yeni paket var: ") + *offered;
            s.yeniVar = true;
        } else {
            s.aciklama = QStringLiteral("sunucudaki paket: ") +
                         notices.remoteVersion().value_or(QStringLiteral("bilinmiyor"));
            s.yeniVar = false;
        }
        return s;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Veri Kaynakları: paket durumu okunamadı: ") +
                                  hataMetni(std::current_exception());
        return std::nullopt;
    }
}

// The pack's state is computed each time and never read from the stored map.
std::optional<UstSonuc> VeriKaynaklariDurum::ustSonucu(const QString& id) const {
    if (id == QLatin1String("veri_paketi")) return paketDurumu();
    const QHash<QString, UstSonuc> all = ustSonuclari();
    const auto it = all.constFind(id);
    return it == all.constEnd() ? std::nullopt : std::optional(*it);
}

std::optional<QDateTime> VeriKaynaklariDurum::sonDenetim() const {
    return storedSettingsTime(QString::fromLatin1(settings_keys::kSourceLastCheck));
}

// True when no check was ever recorded or when 24 full hours have passed: after a check at 09:00
// the next one is due at 09:00 the following day.
bool VeriKaynaklariDurum::otomatikZamani() const {
    const std::optional<QDateTime> last = sonDenetim();
    return !last || last->msecsTo(Clock::now()) >= 24LL * 60 * 60 * 1000;
}

QString VeriKaynaklariDurum::lisans(const QString& id) const {
    const VeriKaynagi* row = veriKaynagi(id);
    if (!row) return {};
    // The three rows fed by the drug database carry their table licence only while its source list
    // does not name the sample.
    if (ilacListesiKelimeleri().contains(id) && ilacListesiOrnek()) return kOrnekVeri;
    return row->lisans;
}

// Replaces the whole stored map, so a caller has to start from ustSonuclari and add to it, or the
// other rows' results are lost.
void VeriKaynaklariDurum::sonuclariYaz(const QHash<QString, UstSonuc>& sonuclar) {
    QJsonObject all;
    for (auto it = sonuclar.constBegin(); it != sonuclar.constEnd(); ++it) all.insert(it.key(), it->toJson());
    storeSetting(settings_keys::kSourceUpstreamResults,
                 QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact)));
}

// The row is copied into the coroutine and stays valid across the wait. A row without a check
// returns none and leaves settings and listeners alone. A failed check is stored like any other
// and replaces the row's previous result.
QCoro::Task<std::optional<UstSonuc>> VeriKaynaklariDurum::denetle(VeriKaynagi kaynak) {
    if (!kaynak.ust) co_return std::nullopt;
    auto check = vkUstDenetle(*kaynak.ust, http(), Clock::now());
    const UstSonuc sonuc = co_await check;
    // Read again after the wait: another writer may have changed the map meanwhile.
    QHash<QString, UstSonuc> all = ustSonuclari();
    all.insert(kaynak.id, sonuc);
    sonuclariYaz(all);
    Q_EMIT changed();
    co_return sonuc;
}

// Runs the checks one at a time. A second call during a run returns at once and does not wait for
// the first. The flag is set before the first wait, and changed() is sent at both ends so that
// listeners can follow it.
QCoro::Task<void> VeriKaynaklariDurum::hepsiniDenetle() {
    if (calisiyor_) co_return;
    calisiyor_ = true;
    Q_EMIT changed();
    std::exception_ptr failure;
    try {
        bool first = true;
        for (const VeriKaynagi& kaynak : veriKaynaklari()) {
            if (!kaynak.ust) continue;
            // Pauses come between checks only, not before the first: six rows with a check make
            // five pauses, 15 seconds in all.
            if (!first) {
                auto pause = bekle(3s);
                co_await pause;
            }
            first = false;
            auto check = denetle(kaynak);
            co_await check;
        }
        // Reached only after every row was handled. An unreachable publisher does not prevent it,
        // as that is a result and not an exception; if storing throws, the old time remains and
        // the run is still due.
        storeSetting(settings_keys::kSourceLastCheck, Clock::now().toString(Qt::ISODateWithMs));
    } catch (...) {
        // Kept until the flag is cleared and the signal sent. Rethrown straight away, it would
        // leave calisiyor_ set and block every later run.
        failure = std::current_exception();
    }
    calisiyor_ = false;
    Q_EMIT changed();
    if (failure) std::rethrow_exception(failure);
}

// Has to finish before dates are read: veriTarihiOku relies on the facts prepared here.
QCoro::Task<void> VeriKaynaklariDurum::hazirla() {
    DataSourceFacts::prepare();
    auto report = gorevRaporunuOku();
    co_await report;
}

// Takes over the results of a check whose report lies in the documents folder. Nothing is stored
// until the whole report has been read, so an error halfway leaves the settings as they were;
// errors are logged and not passed on.
QCoro::Task<void> VeriKaynaklariDurum::gorevRaporunuOku() {
    try {
        const QString path = QDir(AppFolders::documents()).filePath(kRaporDosyasi);
        if (!QFile::exists(path)) co_return;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(file.errorString().toStdString());
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
        if (error.error != QJsonParseError::NoError || !doc.isObject())
            throw std::runtime_error(("JSON okunamadı: " + error.errorString()).toStdString());
        const QJsonObject report = doc.object();
        const std::optional<QDateTime> ran =
            parseIsoDateTime(report.value(QStringLiteral("denetlendi")).toVariant());
        if (!ran) co_return;
        // Only a report later than the last check counts. The same report is thus taken in once,
        // and an old one cannot overwrite newer results.
        if (const std::optional<QDateTime> last = sonDenetim(); last && *ran <= *last) co_return;

        // Starts from the stored results, so rows the report doesn't mention keep theirs.
        QHash<QString, UstSonuc> all = ustSonuclari();
        for (const QJsonValue& item : report.value(QStringLiteral("kaynaklar")).toArray()) {
            if (!item.isObject()) throw std::runtime_error("kaynaklar listesinde nesne olmayan öğe");
            const QJsonObject entry = item.toObject();
            const QJsonValue kaynak = entry.value(QStringLiteral("kaynak"));
            // An entry without a result object is passed over, while a malformed one ends the
            // reading.
            if (!kaynak.isObject()) continue;
            const std::optional<UstSonuc> sonuc = UstSonuc::fromJson(kaynak.toObject());
            if (!sonuc) throw std::runtime_error("kaynak sonucu okunamadı");
            const QJsonValue id = entry.value(QStringLiteral("id"));
            all.insert(id.isString() ? id.toString() : id.toVariant().toString(), *sonuc);
        }
        sonuclariYaz(all);
        // The report's own time is stored, not the present one, so the 24 hours count from when
        // its checks really ran.
        storeSetting(settings_keys::kSourceLastCheck, ran->toString(Qt::ISODateWithMs));
        Q_EMIT changed();
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Veri Kaynakları: görev raporu okunamadı: ") +
                                  hataMetni(std::current_exception());
    }
}

// Does the daily run and lets errors through. If the checks throw, the notified set stays
// unchanged and nothing is announced.
QCoro::Task<void> VeriKaynaklariDurum::otomatikCalis() {
    if (!otomatikZamani()) co_return;
    auto prepare = hazirla();
    co_await prepare;
    auto checks = hepsiniDenetle();
    co_await checks;

    const QSet<QString> bildirilen = [] {
        const QVariant stored = storedValue(settings_keys::kSourceNotified);
        QSet<QString> out;
        for (const QVariant& v : stored.toList()) out.insert(v.toString());
        return out;
    }();
    // One moment for all rows, so they are rated alike.
    const QDateTime simdi = Clock::now();
    QStringList simdiki;
    QStringList satirlar;
    for (const VeriKaynagi& kaynak : veriKaynaklari()) {
        const VkDurum durum = vkDurum(kaynak, veriTarihi(kaynak.id), ustSonucu(kaynak.id), simdi);
        // Only these two states call for action; an unreachable or undated source is not
        // announced.
        if (durum != VkDurum::kaynaktaYeni && durum != VkDurum::gecikmis) continue;
        // Source and state together form the key, as in "teb_odalar:gecikmis". A source that goes
        // from gecikmis to kaynaktaYeni gets a new key and is announced again.
        const QString anahtar = kaynak.id + u':' + vkDurumAdi(durum);
        simdiki.append(anahtar);
        if (!bildirilen.contains(anahtar))
            satirlar.append(kaynak.ad + QStringLiteral(" (") + turkishLower(vkDurumEtiketi(durum)) + u')');
    }
    // Replacing the set lets a state that cleared and came back be notified again.
    storeSetting(settings_keys::kSourceNotified, simdiki);
    // Comes after the set is stored, so states that cleared are forgotten even on a day with
    // nothing to announce.
    if (satirlar.isEmpty()) co_return;
    const QString baslik = satirlar.size() == 1
                               ? QStringLiteral("Bir veri kaynağı güncellenmeli")
                               : QStringLiteral("%1 veri kaynağı güncellenmeli").arg(satirlar.size());
    // The title counts all new lines but the text names at most three: with five, the title says 5
    // and two names are left out.
    NotificationService::showNow(satirlar.mid(0, 3).join(QStringLiteral(" · ")), kBildirimId, baslik);
}

// The outermost guard of the automatic run: whatever fails ends in the log and does not reach the
// caller.
QCoro::Task<void> VeriKaynaklariDurum::otomatikDenetle() {
    try {
        auto run = otomatikCalis();
        co_await run;
    } catch (...) {
        qDebug().noquote() << QStringLiteral("Veri Kaynakları otomatik denetimi: ") +
                                  hataMetni(std::current_exception());
    }
}

namespace {
// Constructing this object at program start registers the reset under the State stage.
const TestResets::On kTestReset(ResetStage::State, [] { VeriKaynaklariDurum::resetForTests(); });
}  // namespace

}  // namespace davo
