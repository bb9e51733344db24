#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "kb/content_item.h"
#include "kb/menu_node.h"

namespace davo {

// How full one menu is.
struct MenuStats {
    int subMenus = 0;    // direct children, published or not
    int contents = 0;    // items of the whole branch, the node's own included
    int emptyMenus = 0;  // menus below without any item that are not exempt

    QString toString() const;
    bool operator==(const MenuStats&) const = default;
};

// The parts of a statistics line: "n alt menü" (when above 0), "n içerik", and "n boş menü" when
// asked for and above 0; the line joins them with "  ·  ".
QStringList menuStatsParts(const MenuStats& stats, bool showEmpty);

// An empty branch, named by its topmost empty menu.
struct EmptyBranch {
    MenuNode node;
    QString crumb;  // ancestors' titles from the top, " › "-joined; empty for a root
    int emptyBelow = 0;
};

struct FillSummary {
    int menuCount = 0;   // menus that are not exempt
    int emptyCount = 0;  // of those, the ones whose branch holds no item
    QList<EmptyBranch> emptyBranches;
};

// Node id to the number of items in its branch.
QHash<QString, int> subtreeContentCounts(const QList<MenuNode>& menus, const QList<ContentItem>& contents);
// Menus that may stay empty: those at or below a menu titled exactly "ATC", "ICD-10", "ICD-11",
// "NFC" or "SIRALI DAĞITIMA TABİ İLAÇ LİSTESİ".
QSet<QString> intentionallyEmptyIds(const QList<MenuNode>& menus);
QHash<QString, MenuStats> computeMenuStats(const QList<MenuNode>& menus, const QList<ContentItem>& contents);
FillSummary computeFillSummary(const QList<MenuNode>& menus, const QList<ContentItem>& contents);

// The figures over the repositories' current lists, computed again only after they change.
class MenuFill {
public:
    static const FillSummary& summary();
    // The statistics line and the empty-menu marker are for content editors; this program shows
    // them to nobody.
    static std::optional<MenuStats> adminStats(const QString& nodeId);
    static bool showMarker(const QString& nodeId);

    static void resetForTests();
};

}  // namespace davo
