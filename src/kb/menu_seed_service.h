#pragma once

#include <QStringList>
#include <QVariantMap>
#include <optional>

#include "kb/menu_node.h"

namespace davo {

// The stored outcome of the one-time creation of standard menus.
struct MenuSeedResult {
    int createdCount = 0;
    QStringList missingRoots;  // each once, in the order first met

    QVariantMap toMap() const;
    // Throws RecordFormatError when "createdCount" is not an integer or "missingRoots" not a list.
    static MenuSeedResult fromMap(const QVariantMap& map);
    bool operator==(const MenuSeedResult&) const = default;
};

// One group of standard menus: the leaves below a path of titles below a root the data packs bring.
struct MenuSeedGroup {
    QString root;
    QStringList path;
    QStringList leaves;
};

// Creates the standard sub-menus every installation has, once, at start-up. It never creates a
// root: a missing root is reported in the result. The result is stored under
// "menu_seed_last_result_20260919" in "be_settings"; once it is stored later starts do nothing.
// A failed write is thrown and leaves the result unstored, so the next start tries again and finds
// the nodes made before the failure by their titles.
class MenuSeedService {
public:
    static MenuSeedResult run();
    // The stored result when the value under the key is a map that reads back.
    static std::optional<MenuSeedResult> lastResult();

    static const QList<MenuSeedGroup>& groups();
};

}  // namespace davo
