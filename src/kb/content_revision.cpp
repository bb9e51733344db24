/*
 * Holds one process-wide count that starts at zero, goes up by bump and is read by current.
 */
#include "kb/content_revision.h"

namespace davo {

namespace {
quint64& counter() {
    static quint64 value = 0;
    return value;
}
}  // namespace

quint64 ContentRevision::current() {
    return counter();
}

void ContentRevision::bump() {
    ++counter();
}

}  // namespace davo
