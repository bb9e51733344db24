#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "drugs/paid_drug.h"
#include "kb/code_titles.h"
#include "kb/content_item.h"
#include "kb/menu_node.h"

namespace davo {

// What the rest of the knowledge base says about one code node or code-list entry.
struct CodeNodeInfo {
    static constexpr int kMaxNotes = 8;
    static constexpr int kMaxDrugs = 15;

    CodeTree tree = CodeTree::icd10;
    QString code;
    QString title;
    // Titles between the top of the node's path and the node, both ends left out.
    QStringList path;
    // Notes outside the code's own branch that the knowledge search finds for the code or title.
    QList<ContentItem> notes;
    // ATC groups only: products whose current ATC code starts with the code, by name.
    QList<PaidDrug> drugs;

    bool hasAnything() const { return !notes.isEmpty() || !drugs.isEmpty(); }
};

// "ICD-10", "ICD-11" or "ATC".
QString codeTreeName(CodeTree tree);

// The information about `node`: none when its path names no classification or its title is no
// code. `node` may be missing from `menus` (a code-list entry turned into a node); its parent is
// then followed from the index.
std::optional<CodeNodeInfo> buildCodeNodeInfo(const QList<ContentItem>& contents,
                                              const QList<PaidDrug>& drugs, bool includeUnpublished,
                                              const QList<MenuNode>& menus, const MenuNode& node);

}  // namespace davo
