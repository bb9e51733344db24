/*
 * Lists the outside services the program depends on and measures whether each one answers as
 * expected. serviceProbes builds the table of addresses and body checks, probeService fetches one
 * address and times it, and judgeProbeAnswer turns body and time into a status. The judging is
 * kept apart from the network, so it depends on its arguments alone.
 */
#include "datapacks/service_probes.h"

#include <QElapsedTimer>

#include "core/net/http_fetch.h"
#include "core/net/outside_endpoints.h"
#include "core/user_text.h"

namespace davo {

namespace {

// A plain text search, not an XML parse: both markers must occur somewhere in the body.
bool hasCurrency(const QString& body) {
    return body.contains(QLatin1String("<Currency")) && body.contains(QLatin1String("ForexSelling"));
}

bool hasMarketPrice(const QString& body) {
    return body.contains(QLatin1String("regularMarketPrice"));
}

// The quotes are part of the search, so the bare word in running text does not count.
bool hasManifestVersion(const QString& body) {
    return body.contains(QLatin1String("\"version\""));
}

std::chrono::microseconds since(const QElapsedTimer& clock) {
    return std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::nanoseconds(clock.nsecsElapsed()));
}

}  // namespace

QList<ServiceProbe> serviceProbes() {
    struct Row {
        const char* id;
        QString name;
        QString usage;
        const char* path;
        std::function<bool(const QString&)> check;
    };
    // The id also selects the base address through OutsideEndpoints, so changing one here changes
    // which setting is looked up. A null check becomes an empty function, which judgeProbeAnswer
    // replaces by the test for a non-empty body.
    const QList<Row> rows{
        {"tcmb", QStringLiteral("TCMB döviz kuru"), QStringLiteral("Yatırımlarım · döviz ve altın fiyatı"),
         "/kurlar/today.xml", hasCurrency},
        {"yahoo", QStringLiteral("Yahoo Finance"), QStringLiteral("Yatırımlarım · hisse, fon ve ons altın"),
         "/v8/finance/chart/GC=F?interval=1d&range=1d", hasMarketPrice},
        {"danistay", QStringLiteral("Danıştay Karar Arama"),
         QStringLiteral("Eczacı Davaları · yeni karar taraması"), "/", nullptr},
        {"titck", QStringLiteral("TİTCK"), QStringLiteral("Geri çekme duyuruları ve kılavuz bağlantıları"),
         "/", nullptr},
        {"eczaci-dergisi", QStringLiteral("Eczacı Dergisi"), QStringLiteral("Eczacılık Haberleri"), "/feed/",
         nullptr},
        {"izmir", QStringLiteral("İzmir açık veri"), QStringLiteral("Nöbetçi Eczaneler (İzmir)"),
         "/api/ibb/nobetcieczaneler", nullptr},
        {"kayseri", QStringLiteral("Kayseri açık veri"), QStringLiteral("Nöbetçi Eczaneler (Kayseri)"),
         "/api/kbb/eczane", nullptr},
        {"davo", QStringLiteral("DAVO veri sunucusu"),
         QStringLiteral("Veri paketi güncellemesi, uzak duyurular ve etkinlikler"), "/manifest.json",
         hasManifestVersion},
    };
    QList<ServiceProbe> probes;
    for (const Row& r : rows) {
        const QString id = QLatin1String(r.id);
        probes.append(
            {id, r.name, r.usage, OutsideEndpoints::probeBase(id) + QLatin1String(r.path), r.check});
    }
    return probes;
}

ServiceResult judgeProbeAnswer(const ServiceProbe& probe, const QString& body,
                               std::chrono::microseconds elapsed) {
    // Content is judged before speed, so a wrong body that also came late gets the format note.
    // For a passing body, 5,000,000 µs is still ok and 5,000,001 µs is slow.
    const bool passes = probe.check ? probe.check(body) : !body.isEmpty();
    if (!passes) return {ServiceStatus::degraded, elapsed, kFormatNote};
    if (elapsed <= kSlowAfter) return {ServiceStatus::ok, elapsed, QString()};
    return {ServiceStatus::degraded, elapsed, kSlowNote};
}

// The probe is taken by value because the coroutine still needs its check after the wait, when the
// caller's object may be gone.
QCoro::Task<ServiceResult> probeService(ServiceProbe probe) {
    QElapsedTimer clock;
    clock.start();
    try {
        HttpGetOptions options;
        options.timeout = std::chrono::seconds(15);
        const QString body = co_await httpGetText(probe.url, options);
        co_return judgeProbeAnswer(probe, body, since(clock));
    } catch (const HttpFetchException& failure) {
        // A fetch failure carries its own message. Other exceptions go through userText, and both
        // report the time spent until the failure.
        co_return ServiceResult{ServiceStatus::down, since(clock), failure.message()};
    } catch (...) {
        co_return ServiceResult{ServiceStatus::down, since(clock), userText(std::current_exception())};
    }
}

}  // namespace davo
