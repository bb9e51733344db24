#include "kb/shell_menu_rules.h"

#include <QStringList>

#include "core/shell_rules.h"

namespace davo {

QString shellScreenName(const QString& routeName, const MenuNodeMap& nodes, const ToolTitleLookup& toolTitle,
                        const std::optional<QString>& topBarTitle) {
    // The home screen has no app bar; "Ekran" there would name nothing.
    if (routeName.isNull() || routeName == routes::kHome) return QStringLiteral("Ana Sayfa");
    if (routeName.startsWith(routes::kMenuPrefix)) {
        const QString label = menuPathLabel(routeName.mid(routes::kMenuPrefix.size()), nodes);
        if (!label.isEmpty()) return label;
    } else if (routeName.startsWith(routes::kToolPrefix)) {
        const QString rest = routeName.mid(routes::kToolPrefix.size());
        QStringList parts = rest.split(QLatin1Char('/'));
        // Tool keys ("SKT / STOK TAKİBİ") and sub-entry titles ("VKİ/BMI Hesabı") may hold "/":
        // the longest leading run that names a tool is the key, the rest one sub-entry title.
        for (qsizetype n = parts.size(); toolTitle && n > 0; --n) {
            const QString key = parts.mid(0, n).join(QLatin1Char('/'));
            if (const std::optional<QString> title = toolTitle(key)) {
                if (key.size() == rest.size()) return *title;
                return *title + QStringLiteral(" › ") + rest.mid(key.size() + 1);
            }
        }
        return parts.join(QStringLiteral(" › "));
    }
    if (topBarTitle && !topBarTitle->isEmpty()) return *topBarTitle;
    return QStringLiteral("Ekran");
}

std::optional<MenuNode> findHelpRoot(const QList<MenuNode>& roots) {
    for (const MenuNode& node : roots) {
        const QString t = node.title.toUpper();
        if (t == QLatin1String("SSS") || t.startsWith(QLatin1String("SSS ")) ||
            t.contains(QStringLiteral("SIKÇA SORULAN")) || t.contains(QLatin1String("SIK SORULAN")))
            return node;
    }
    return std::nullopt;
}

}  // namespace davo
