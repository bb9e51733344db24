#pragma once

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "kb/content_item.h"
#include "kb/menu_node.h"

namespace davo {

class DataBox;

// A navigation reference: "m:" and a menu node id, or "i:" and a content item id (code-list items
// count as content items). Any other text is not a reference.
struct NavRef {
    static QString menu(const QString& nodeId) { return QStringLiteral("m:") + nodeId; }
    static QString item(const QString& itemId) { return QStringLiteral("i:") + itemId; }
    static bool isMenu(const QString& ref) { return ref.startsWith(QLatin1String("m:")); }
    static bool isItem(const QString& ref) { return ref.startsWith(QLatin1String("i:")); }
    static QString idOf(const QString& ref) { return ref.mid(2); }
};

// One reference resolved for display.
struct QuickEntry {
    QString ref;
    QString title;
    // Titles from the top menu down to the node's parent (for a node) or to the item's menu (for
    // an item), joined by " › ".
    QString path;
    std::optional<ContentItem> item;  // for "i:"
    std::optional<MenuNode> node;     // for "m:"
};

// Finds a content item by id: the content store's items first, then the code-list items.
using ContentLookup = std::function<std::optional<ContentItem>(const QString& itemId)>;

// The user's recent places and favourites, kept as lists of references in the settings box.
// Holds nothing but the box; make one wherever it is needed.
class NavHistory {
public:
    static constexpr int kMaxRecents = 25;
    static constexpr int kMaxFavorites = 200;
    static constexpr int kMaxParentSteps = 64;

    explicit NavHistory(DataBox& box) : box_(box) {}

    // Called with every visited reference (start-up points it at the usage statistics).
    static std::function<void(const QString&)>& onVisit();

    QStringList recents() const;
    QStringList favorites() const;
    bool isFavorite(const QString& ref) const;

    // Moves the reference to the front of the recents; a failed write is thrown.
    void recordVisit(const QString& ref);
    // True when the reference is a favourite afterwards.
    bool toggleFavorite(const QString& ref);
    void clearRecents();

    // The quick entries of the references whose place still exists and is visible, in the given
    // order, at most `limit` of them (no limit when negative). Items are found through the
    // content repository unless another lookup is given.
    static QList<QuickEntry> resolve(const QStringList& refs, bool includeUnpublished, int limit,
                                     const DataBox& menuBox, const ContentLookup& findItem = {});
    static std::optional<ContentItem> findContentItem(const QString& itemId);

private:
    QStringList readList(const QString& key) const;
    DataBox& box_;
};

// A NavHistory over the open settings box; murv::MurvError when it is not open.
NavHistory appNavHistory();

}  // namespace davo
