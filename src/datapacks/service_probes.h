#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QString>
#include <chrono>
#include <functional>

namespace davo {

// One outside service the program relies on, tried on request by the service health screen.
struct ServiceProbe {
    QString id;     // names the service's address setting
    QString name;   // shown in bold; also the key of its result
    QString usage;  // which feature depends on it
    QString url;
    // True when the body looks like what the feature expects; without one any non-empty body passes.
    std::function<bool(const QString& body)> check;
};

enum class ServiceStatus { ok, degraded, down };

struct ServiceResult {
    ServiceStatus status = ServiceStatus::down;
    std::chrono::microseconds elapsed{0};
    QString note;  // empty when there is nothing to say
};

inline const QString kSlowNote = QStringLiteral("Yanıt verdi ama yavaş.");
inline const QString kFormatNote =
    QStringLiteral("Yanıt geldi ama beklenen içerik yok — biçim değişmiş olabilir.");
// A passing answer up to this long (inclusive) is `ok`.
inline constexpr std::chrono::microseconds kSlowAfter{5'000'000};

// The eight probed services in the order they are shown and run, each address built from its
// setting (OutsideEndpoints) and the service's fixed path.
QList<ServiceProbe> serviceProbes();

// What an answer says about the service: a passing body within 5 s is `ok`, later `degraded` and
// slow; a body that fails the check is `degraded` whatever the time.
ServiceResult judgeProbeAnswer(const ServiceProbe& probe, const QString& body,
                               std::chrono::microseconds elapsed);

// Fetches the probe's address through the fetch routine (15 s, logged under "dış kaynak") and
// judges the answer; a failure is `down` with its message. Never throws.
QCoro::Task<ServiceResult> probeService(ServiceProbe probe);

}  // namespace davo
