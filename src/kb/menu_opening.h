#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "kb/menu_node.h"

namespace davo {

// The titles of the code-list branches that open as a tree below the top level (exact match).
const QSet<QString>& treeMenuTitles();
// Whether the node opens in the tree screen: a code-list title on a node that has a parent.
bool opensAsTree(const MenuNode& node);

// How many menu or tree screens of each node are open now. An id is present only while its
// count is at least 1.
class OpenMenuScreens {
public:
    static void opened(const QString& nodeId);
    // An absent id counts as 1, so a stray close never goes negative.
    static void closed(const QString& nodeId);
    static bool isOpen(const QString& nodeId);
    static const QHash<QString, int>& counts();
    static void resetForTests();
};

// Whether a menu screen shows two panes: the window's logical width less the docked side menu
// (252 when docked, else 0) is at least 1000.
inline constexpr int kTwoPaneMinWidth = 1000;
inline constexpr int kTwoPaneListWidth = 420;
bool isTwoPaneWide(int windowWidth, bool sideMenuDocked);

// Whether the node or one of its ancestors (at most 64 steps, read from the menu box) carries the
// title, compared trimmed, lower-cased by the Turkish rule, with runs of white space as one blank.
bool isInBranchTitled(const std::optional<QString>& nodeId, const QString& title);
inline const QString kLibraryRootTitle = QStringLiteral("KÜTÜPHANE VE KAYNAKLAR");
inline const QString kLegalCaseRootTitle = QStringLiteral("ECZACI DAVALARI");

// The entries of the add sheet of a menu screen, as action values in their order:
// "menu" always; "note", "link", "document" with a node; "library" and "case" in their branches.
QStringList menuAddOptions(const std::optional<QString>& nodeId);

// A document the data packs announce but whose bytes are not on this device yet: no bytes in the
// document store and a non-empty "url" text in its record.
bool documentNeedsDownload(const QString& documentId);

}  // namespace davo
