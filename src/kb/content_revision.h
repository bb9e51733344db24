#pragma once

#include <QtGlobal>

namespace davo {

// A number that changes with every change of the knowledge base's content: each write of a menu
// node, an item or a code list, the end of every full-box section (a data pack, a restore) and
// every cache invalidation that other code calls after changing the boxes itself. Views derived
// from the whole content (the interaction rules) rebuild when it moves; counting nodes and items
// would miss an item edited in place.
class ContentRevision {
public:
    static quint64 current();
    static void bump();
};

}  // namespace davo
