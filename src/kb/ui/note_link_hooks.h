#pragma once

namespace davo {

// Installs the default note-link hooks over the visible tree: a ref opens its menu screen or its
// item, and counts as existing only while it resolves to a visible target. The menu screen calls
// this each time one starts, replacing whatever was installed.
void installDefaultNoteLinkHooks();

}  // namespace davo
