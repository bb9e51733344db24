#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "clinical/interaction_rules.h"
#include "kb/content_item.h"
#include "kb/menu_node.h"

namespace davo {

struct PaidDrug;

// One of the eight fixed sections of a drug's knowledge-base notes. A note falls into the first
// section (in table order) one of whose keywords is part of its folded menu path.
struct DrugSectionDef {
    QString id;
    QString title;
    QStringList keywords;  // folded (foldSearch)
};
const QList<DrugSectionDef>& drugSectionDefs();

// A note the knowledge search found for a drug, with the menu path of its node.
struct DrugHit {
    ContentItem item;
    QString breadcrumb;
};

struct DrugSection {
    DrugSectionDef def;
    QList<DrugHit> hits;  // at most five, by title
    int total = 0;        // hits before the cut to five
};

// The numbers of the drug's interaction rules of severity X, D, C and of every other severity.
struct DrugInteractionSummary {
    int x = 0;
    int d = 0;
    int c = 0;
    int other = 0;
};

struct DrugContext {
    QList<DrugSection> sections;  // only sections with hits, in table order
    DrugInteractionSummary interactions;
    QStringList keywords;  // at most one: the first substance keyword of five characters or more

    // The section with that id; nullptr when no note fell into it.
    const DrugSection* section(const QString& id) const;
};

// What the knowledge base says about one product, sorted into sections, and how many interaction
// rules concern it. Callers wait for the search indexes first (prepareAppSearchIndexes); the
// knowledge search's failures reach the caller.
DrugContext buildDrugContext(const PaidDrug& drug, const QList<ContentItem>& contents,
                             const QList<MenuNode>& menus, const QList<InteractionRule>& rules);

}  // namespace davo
