#include "core/shell_rules.h"

#include <QDateTime>
#include <QStringList>

#include "utils/tr_date.h"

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

std::optional<double> screenshotPixelRatio(double deviceRatio, double logicalWidth) {
    if (!(logicalWidth > 0)) return std::nullopt;
    return qMin(qMax(deviceRatio, 1.0), 1600.0 / logicalWidth);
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

QString headerDateText(const QDateTime& moment) {
    const QDate d = moment.date();
    return QStringLiteral("%1 %2 %3 · %4")
        .arg(d.day())
        .arg(trMonthName(d.month()))
        .arg(d.year())
        .arg(trWeekdayName(moment));
}

}  // namespace davo
