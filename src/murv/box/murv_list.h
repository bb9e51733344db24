#pragma once

#include <vector>

#include "murv/object/value.h"

namespace murv {

class MurvImpl;

// The entries a stored reference list names, in its order, from the open normal box it
// refers to; keys without an entry are left out. MurvError when that box is not open or is a
// lazy box.
std::vector<Value> resolveMurvList(const MurvListRef& list, const MurvImpl& engine);

}  // namespace murv
