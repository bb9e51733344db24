#pragma once

#include <algorithm>
#include <cstddef>
#include <vector>

#include "utils/parallel_ranges.h"

namespace davo {

// Sorts `v` by `less` in `pieces` stretches, each on its own thread, then merges the stretches
// pairwise, the merges of one round also in parallel. Not stable.
template <typename T, typename Less>
void sortInPieces(std::vector<T>& v, int pieces, Less less) {
    pieces = std::max(1, pieces);
    std::vector<size_t> bounds(static_cast<size_t>(pieces) + 1);
    for (int k = 0; k <= pieces; ++k)
        bounds[static_cast<size_t>(k)] = v.size() * static_cast<size_t>(k) / static_cast<size_t>(pieces);
    const auto at = [&](int k) {
        return v.begin() + static_cast<std::ptrdiff_t>(bounds[static_cast<size_t>(k)]);
    };
    forEachRange(0, pieces, pieces, [&](int k, int, int) { std::sort(at(k), at(k + 1), less); });
    for (int width = 1; width < pieces; width *= 2) {
        const int merges = (pieces + 2 * width - 1) / (2 * width);
        forEachRange(0, merges, merges, [&](int m, int, int) {
            std::inplace_merge(at(2 * width * m), at(std::min(pieces, 2 * width * m + width)),
                               at(std::min(pieces, 2 * width * (m + 1))), less);
        });
    }
}

}  // namespace davo
