#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace davo {

// Whether a calculator shows its sources on its own screen.
enum class SourceStatus { cited, notNeeded, missing, notReady };

// A calculator that is not built yet is `notReady` and claims nothing. Otherwise a reason why it
// needs no source makes it `notNeeded` whatever its list holds; then sources make it `cited`, and
// none make it `missing`.
SourceStatus sourceStatusOf(bool ready, const QStringList& sources,
                            const std::optional<QString>& noSourceReason);

// The counts behind the coverage percentage; the other two statuses are not counted.
struct SourceCoverage {
    int citedCount = 0;
    int missingCount = 0;

    static SourceCoverage of(const QList<SourceStatus>& statuses);
    // citedCount × 100 ÷ (citedCount + missingCount); 100 when nothing is counted.
    double percent() const;
    // "%" and the percentage rounded to a whole number, halves away from zero: "%93".
    QString percentText() const;
    // "Kaynak gerektiren 15 hesaplayıcının 14 tanesinde ekranda kaynak belirtilmiş."
    QString summaryText() const;
};

// The line under a cited calculator on the coverage sheet: its first source, and when it has more,
// " (+n kaynak daha)".
QString firstSourceLine(const QStringList& sources);

}  // namespace davo
