#pragma once

#include <QList>

#include "kb/menu_node.h"

namespace davo {

// One standard case category of the collection with what lies directly under its node.
struct CaseCategoryCount {
    MenuNode node;
    int count = 0;           // every item directly under the node, of any type
    int unrelatedCount = 0;  // those whose note is a case that a scan marked unrelated
};

// The category nodes under "HUKUK" › "ECZACI DAVALARI" whose titles are one of the six standard
// categories (compared normalised), in the node order; empty when the branch is missing. Read
// from the menu and content caches.
QList<CaseCategoryCount> readCaseCategories();

}  // namespace davo
