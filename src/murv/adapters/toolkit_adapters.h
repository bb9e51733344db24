#pragma once

namespace murv {

class TypeRegistryImpl;

// Registers ColorAdapter (declared id 200) and TimeOfDayAdapter (201), each unless an adapter
// already holds its id, so that calling it again changes nothing.
void registerToolkitAdapters(TypeRegistryImpl& registry);

}  // namespace murv
