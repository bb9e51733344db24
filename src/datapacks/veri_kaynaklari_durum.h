#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QHash>
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "datapacks/veri_kaynaklari.h"

// Dates the sources of the drug tables and the agenda feeds by what those areas hand in
// (DataSourceFacts) and posts through the reminders' notification service, an area below.

namespace davo {

// The freshness of the registry's sources: works out each source's data date, runs the upstream
// checks and keeps their results in "be_settings" ("veriKaynaklari:ust", JSON object of row id →
// result; "veriKaynaklari:at", the last completed check; "veriKaynaklari:bildirilen", the states
// already notified as "id:state"), imports the report of the maintainers' scheduled task
// ("veri_durumu.json" in the documents folder) and once a day raises one desktop notification for
// sources that are overdue or have a newer release upstream. Without the settings box every read
// gives none and nothing is written.
class VeriKaynaklariDurum : public QObject {
    Q_OBJECT
public:
    static constexpr int kBildirimId = 1447383625;  // "VERI" read as a 32-bit number
    static inline const QString kRaporDosyasi = QStringLiteral("veri_durumu.json");

    static VeriKaynaklariDurum& instance();
    static void resetForTests();

    // The data date of a row; none when it cannot be told.
    std::optional<QDateTime> veriTarihi(const QString& id) const;
    // The stored results, decoded afresh; none at all when the stored text is not a valid map.
    QHash<QString, UstSonuc> ustSonuclari() const;
    // The row's result; the data pack's is worked out from the remote notices instead of read.
    std::optional<UstSonuc> ustSonucu(const QString& id) const;
    std::optional<QDateTime> sonDenetim() const;
    // No check yet, or the last one at least 24 hours ago.
    bool otomatikZamani() const;
    // The licence of a row's data as shipped: the drug lists read "örnek veri" while the drug
    // database is the sample.
    QString lisans(const QString& id) const;

    bool calisiyor() const { return calisiyor_; }

    // Runs and stores the row's upstream check; none for a row without one.
    QCoro::Task<std::optional<UstSonuc>> denetle(VeriKaynagi kaynak);
    // Every row with an upstream check in table order, 3 seconds apart; then the time of the check.
    QCoro::Task<void> hepsiniDenetle();
    // Loads what the dates depend on and imports the task report.
    QCoro::Task<void> hazirla();
    // Imports the task report when it is newer than the last check; failures go to the console.
    QCoro::Task<void> gorevRaporunuOku();
    // The daily check with its notification; failures go to the console only.
    QCoro::Task<void> otomatikDenetle();

    // Tests: the HEAD requests of the release check and the pause between checks.
    void setHttpForTests(std::shared_ptr<UygulamaHttp> http) { http_ = http ? std::move(http) : nullptr; }
    void setPauseForTests(std::function<QCoro::Task<void>(std::chrono::milliseconds)> pause) {
        pause_ = std::move(pause);
    }

Q_SIGNALS:
    void changed();

private:
    VeriKaynaklariDurum() = default;
    std::optional<UstSonuc> paketDurumu() const;
    std::optional<QDateTime> veriTarihiOku(const QString& id) const;
    void sonuclariYaz(const QHash<QString, UstSonuc>& sonuclar);
    UygulamaHttp& http();
    QCoro::Task<void> bekle(std::chrono::milliseconds sure);
    QCoro::Task<void> otomatikCalis();

    std::shared_ptr<UygulamaHttp> http_;
    std::function<QCoro::Task<void>(std::chrono::milliseconds)> pause_;
    bool calisiyor_ = false;
};

}  // namespace davo
