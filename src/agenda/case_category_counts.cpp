/*
 * Walks down the menu to the case branch and counts the items directly under each standard
 * category, noting how many a scan judged unrelated. It only reads, and gets the level afresh from
 * each note's label.
 */
#include "agenda/case_category_counts.h"

#include <QSet>

#include "agenda/case_brief.h"
#include "agenda/legal_case.h"
#include "agenda/legal_case_service.h"
#include "kb/content_repository.h"
#include "kb/menu_repository.h"
#include "utils/import_title.h"

namespace davo {

QList<CaseCategoryCount> readCaseCategories() {
    std::optional<QString> parent;
    // Each step looks below the node found by the previous one, so the root title must come first.
    for (const QString& name : {LegalCaseService::kRootTitle, LegalCaseService::kBranchTitle}) {
        const std::optional<MenuNode> step = LegalCaseService::child(parent, name);
        if (!step) return {};
        parent = step->id;
    }
    QSet<QString> standard;
    for (const QString& c : LegalCase::caseCategories()) standard.insert(normalizeImportTitle(c));
    QList<CaseCategoryCount> out;
    for (const MenuNode& node : MenuRepository::childrenOf(parent)) {
        // Both titles went through the same normalisation; other nodes in the branch are passed
        // over.
        if (!standard.contains(normalizeImportTitle(node.title))) continue;
        CaseCategoryCount entry{node, 0, 0};
        for (const ContentItem& item : ContentRepository::itemsOf(node.id)) {
            ++entry.count;
            const std::optional<LegalCase> c = LegalCase::tryParse(item.noteText.value_or(QString()));
            // Notes that are not a case, and cases without a recognisable label, count as items
            // but not as unrelated.
            if (c && relevanceFromLabel(c->relevanceLabel) == CaseRelevance::unrelated)
                ++entry.unrelatedCount;
        }
        out << entry;
    }
    return out;
}

}  // namespace davo
