#pragma once

#include "murv/object/key.h"

namespace murv {

// Key order of every box: integers ascending before all texts; texts by their UTF-16 code
// units, with no locale and no case folding. Negative, zero or positive.
int defaultKeyComparator(const Key& a, const Key& b);

struct KeyComparator {
    int operator()(const Key& a, const Key& b) const { return defaultKeyComparator(a, b); }
};

struct KeyLess {
    bool operator()(const Key& a, const Key& b) const { return defaultKeyComparator(a, b) < 0; }
};

}  // namespace murv
