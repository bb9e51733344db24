/*
 * Adds the colour and time-of-day adapters to a registry. Each check must name the declared id of
 * the adapter beside it, not the stored one.
 */
#include "murv/adapters/toolkit_adapters.h"

#include "murv/adapters/color_adapter.h"
#include "murv/adapters/time_of_day_adapter.h"
#include "murv/registry/type_registry_impl.h"

namespace murv {

void registerToolkitAdapters(TypeRegistryImpl& registry) {
    if (!registry.isAdapterRegistered(200)) registry.registerAdapter(std::make_shared<ColorAdapter>());
    if (!registry.isAdapterRegistered(201)) registry.registerAdapter(std::make_shared<TimeOfDayAdapter>());
}

}  // namespace murv
