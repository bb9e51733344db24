/*
 * Gives a calculator its source status, tallies the statuses of many and words the tally for
 * display. Percentage and summary share the same base, cited plus missing.
 */
#include "calculators/source_coverage.h"

#include "utils/money_format.h"

namespace davo {

SourceStatus sourceStatusOf(bool ready, const QStringList& sources,
                            const std::optional<QString>& noSourceReason) {
    if (!ready) return SourceStatus::notReady;
    if (noSourceReason) return SourceStatus::notNeeded;
    return sources.isEmpty() ? SourceStatus::missing : SourceStatus::cited;
}

SourceCoverage SourceCoverage::of(const QList<SourceStatus>& statuses) {
    SourceCoverage c;
    for (SourceStatus s : statuses) {
        if (s == SourceStatus::cited) ++c.citedCount;
        if (s == SourceStatus::missing) ++c.missingCount;
    }
    return c;
}

double SourceCoverage::percent() const {
    const int counted = citedCount + missingCount;
    // Avoids dividing by zero when no status counts.
    if (counted == 0) return 100.0;
    // 100.0 keeps the division in floating point: 14 of 15 gives 93.33, shown as "%93".
    return citedCount * 100.0 / counted;
}

QString SourceCoverage::percentText() const {
    return QStringLiteral("%") + formatFixed(percent(), 0);
}

QString SourceCoverage::summaryText() const {
    return QStringLiteral("Kaynak gerektiren %1 hesaplayıcının %2 tanesinde ekranda kaynak belirtilmiş.")
        .arg(citedCount + missingCount)
        .arg(citedCount);
}

QString firstSourceLine(const QStringList& sources) {
    if (sources.isEmpty()) return {};
    if (sources.size() == 1) return sources.first();
    // The first source is already shown, so three sources give "(+2 kaynak daha)".
    return sources.first() + QStringLiteral(" (+%1 kaynak daha)").arg(sources.size() - 1);
}

}  // namespace davo
