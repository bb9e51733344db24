#pragma once

#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "kb/menu_node.h"

namespace davo {

// The title of a registered tool, or none for a key no tool has.
using ToolTitleLookup = std::function<std::optional<QString>(const QString& key)>;

// The name of the screen on top of the shell, as the design notes file it: "Ana Sayfa" for a
// route without a name, the node's path for a menu, the tool's title (and sub-screen) for a tool,
// otherwise the title of the top screen's bar, or "Ekran" without one.
QString shellScreenName(const QString& routeName, const MenuNodeMap& nodes, const ToolTitleLookup& toolTitle,
                        const std::optional<QString>& topBarTitle);

// The root of the frequently asked questions among the roots in their order: the title, upper
// case by the ordinary rule, is "SSS", begins with "SSS " or holds "SIKÇA SORULAN" or "SIK SORULAN".
std::optional<MenuNode> findHelpRoot(const QList<MenuNode>& roots);

}  // namespace davo
