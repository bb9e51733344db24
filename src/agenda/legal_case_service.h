#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "agenda/legal_case.h"
#include "kb/content_item.h"
#include "kb/menu_node.h"

namespace davo {

// Files cases in the knowledge base under "HUKUK" › "ECZACI DAVALARI" › one node per case type,
// with the decision document in the document store. Keeps no state: every call works on the
// process-wide menu and content caches. The document store's refusals ("Dosya boş.", too large)
// pass on as std::invalid_argument.
class LegalCaseService {
public:
    static const QString kRootTitle;    // "HUKUK"
    static const QString kBranchTitle;  // "ECZACI DAVALARI"

    // The branch node, made (with its root) where missing.
    MenuNode ensurePath();
    // The first child, in sort order, whose title matches by the normalised comparison.
    static std::optional<MenuNode> child(const std::optional<QString>& parentId, const QString& title);
    // Writes the case into a new note (no `item`) or the edited one under its type's node, stores
    // newly picked document bytes (a replaced document is deleted once the item is written) and
    // answers the item as stored.
    ContentItem save(const LegalCase& legalCase, const std::optional<QByteArray>& docBytes,
                     const std::optional<QString>& docName, const std::optional<ContentItem>& item,
                     bool removeDocument);
    // Whether the node is the branch itself or lies below it (the node and 63 ancestors at most).
    static bool isInArchive(const QString& menuNodeId);
};

}  // namespace davo
