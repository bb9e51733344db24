#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

namespace davo {

// Route names on the shell's inner navigator.
namespace routes {
inline const QString kHome = QStringLiteral("/");
inline const QString kMenuPrefix = QStringLiteral("menu:");
inline const QString kToolPrefix = QStringLiteral("arac:");
inline QString menu(const QString& nodeId) {
    return kMenuPrefix + nodeId;
}
inline QString tool(const QString& key) {
    return kToolPrefix + key;
}
inline QString toolSub(const QString& key, const QString& subTitle) {
    return kToolPrefix + key + QLatin1Char('/') + subTitle;
}
}  // namespace routes

// The pixel ratio of a picture of the shell: the device ratio, at least 1, and never wider than
// 1600 pixels (for an area wider than 1600 logical pixels the width cap wins). None for an area
// without width.
std::optional<double> screenshotPixelRatio(double deviceRatio, double logicalWidth);

// The date line of the header's clock: "8 Ekim 2026 · Perşembe".
QString headerDateText(const QDateTime& moment);

}  // namespace davo
