#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "kb/menu_node.h"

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

// The title of a registered tool, or none for a key no tool has.
using ToolTitleLookup = std::function<std::optional<QString>(const QString& key)>;

// The name of the screen on top of the shell, as the design notes file it: "Ana Sayfa" for a
// route without a name, the node's path for a menu, the tool's title (and sub-screen) for a tool,
// otherwise the title of the top screen's bar, or "Ekran" without one.
QString shellScreenName(const QString& routeName, const MenuNodeMap& nodes, const ToolTitleLookup& toolTitle,
                        const std::optional<QString>& topBarTitle);

// The pixel ratio of a picture of the shell: the device ratio, at least 1, and never wider than
// 1600 pixels (for an area wider than 1600 logical pixels the width cap wins). None for an area
// without width.
std::optional<double> screenshotPixelRatio(double deviceRatio, double logicalWidth);

// The root of the frequently asked questions among the roots in their order: the title, upper
// case by the ordinary rule, is "SSS", begins with "SSS " or holds "SIKÇA SORULAN" or "SIK SORULAN".
std::optional<MenuNode> findHelpRoot(const QList<MenuNode>& roots);

// The date line of the header's clock: "8 Ekim 2026 · Perşembe".
QString headerDateText(const QDateTime& moment);

}  // namespace davo
