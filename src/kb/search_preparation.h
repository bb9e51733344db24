#pragma once

#include <QFuture>
#include <functional>
#include <optional>

namespace davo {

// What a screen waits for before it searches the knowledge base: prepareAppSearchIndexes, or none
// when the stores cannot be read (the search then finds nothing). Never throws.
std::optional<QFuture<void>> searchPreparationToAwait();

// Tests: stand in for the preparation (none returns to the program's).
using SearchPreparer = std::function<std::optional<QFuture<void>>()>;
void setSearchPreparerForTests(SearchPreparer preparer);

}  // namespace davo
