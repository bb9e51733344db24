/*
 * Hands out the future to wait for before searching, from a replacement set by tests or else from
 * the program's own index preparation.
 */
#include "kb/search_preparation.h"

#include "kb/search_warmup.h"

namespace davo {

namespace {
SearchPreparer& searchPreparer() {
    static SearchPreparer p;
    return p;
}
}  // namespace

std::optional<QFuture<void>> searchPreparationToAwait() {
    // An installed replacement is called outside the try block.
    if (searchPreparer()) return searchPreparer()();
    try {
        return prepareAppSearchIndexes();
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

void setSearchPreparerForTests(SearchPreparer preparer) {
    searchPreparer() = std::move(preparer);
}

}  // namespace davo
