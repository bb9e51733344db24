#pragma once

#include "murv/object/key.h"
#include "murv/object/value.h"

namespace murv {

// One change of one entry: the value written, or for a deletion the value removed (null in a
// lazy box, whose index holds no values).
struct BoxEvent {
    Key key;
    Value value;
    bool deleted = false;
};

}  // namespace murv
