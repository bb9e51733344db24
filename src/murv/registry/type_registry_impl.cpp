/*
 * Keeps the adapters for custom values and finds them again. Registration shifts a declared id
 * into its stored id, puts the adapter in a list and points an id map at that entry. Lookup by
 * stored id uses the map, while lookup by value or type walks the list, so registration order
 * decides between adapters that match equally well.
 */
#include "murv/registry/type_registry_impl.h"

#include "murv/adapters/big_int_adapter.h"
#include "murv/adapters/date_time_adapter.h"
#include "murv/adapters/duration_adapter.h"
#include "murv/util/murv_log.h"

namespace murv {

int TypeRegistryImpl::calculateTypeId(int typeId, bool internal) {
    if (internal) return typeId < 32 ? typeId : typeId - 32 + 256;
    if (typeId < 0 || typeId > maxExtendedExternalTypeId) {
        throw MurvError("TypeId " + std::to_string(typeId) +
                        " not allowed. Type ids must be in the range 0 <= typeId <= " +
                        std::to_string(maxExtendedExternalTypeId) + ".");
    }
    // 223 is the last declared id whose stored form fits one byte, as 255. From 224 on, the larger
    // offset also jumps the internal block 256..319, so 224 becomes 320 and 65439 becomes 65535.
    return typeId > maxTypeId - 32 ? typeId + 96 : typeId + 32;
}

bool TypeRegistryImpl::isInternalTypeId(int typeId) {
    return typeId < 32 || (typeId >= 256 && typeId < 320);
}

void TypeRegistryImpl::registerAdapter(std::shared_ptr<const TypeAdapter> adapter, bool internal) {
    if (adapter->valueType() == std::type_index(typeid(CustomValue))) {
        logMessage(
            "Registering a TypeAdapter for the root value type should be avoided: every custom value "
            "would be written by it. Give the value type of " +
            adapter->name() + " explicitly.");
    }
    const int resolved = calculateTypeId(adapter->typeId(), internal);
    if (!internal) {
        // Only an application adapter is refused a taken id; an internal one replaces the holder
        // further down.
        if (byTypeId_.count(resolved)) {
            throw MurvError("There is already a TypeAdapter for typeId " + std::to_string(adapter->typeId()) +
                            ".");
        }
        if (const ResolvedAdapter* same = findAdapterForType(adapter->valueType());
            same && same->adapter->typeId() != adapter->typeId()) {
            // Registration still goes on after this warning: the new adapter can be found by its
            // id, but values of exactly this type go to the earlier one.
            logMessage("WARNING: You are trying to register " + adapter->name() + " (typeId " +
                       std::to_string(adapter->typeId()) + ") for type " + adapter->valueTypeName() +
                       " but there is already a TypeAdapter for this type: " + same->adapter->name() +
                       " (typeId " + std::to_string(same->adapter->typeId()) + "). Note that " +
                       adapter->name() + " will have no effect as " + same->adapter->name() +
                       " takes precedence.");
        }
    }
    // Overwriting in place keeps the entry's address, which the map points to, and its rank in the
    // search order.
    if (auto it = byTypeId_.find(resolved); it != byTypeId_.end()) {
        *it->second = ResolvedAdapter{std::move(adapter), resolved};
        return;
    }
    adapters_.push_back(ResolvedAdapter{std::move(adapter), resolved});
    byTypeId_[resolved] = &adapters_.back();
}

void TypeRegistryImpl::registerDefaultAdapters() {
    registerAdapter(std::make_shared<DateTimeWithTimezoneAdapter>(), true);
    registerAdapter(std::make_shared<DateTimeAdapter>(), true);
    registerAdapter(std::make_shared<BigIntAdapter>(), true);
    registerAdapter(std::make_shared<DurationAdapter>(), true);
}

const ResolvedAdapter* TypeRegistryImpl::findAdapterForValue(const CustomValue& value) const {
    const ResolvedAdapter* subtypeMatch = nullptr;
    for (const ResolvedAdapter& resolved : adapters_) {
        // An exact match wins even when it was registered after a subtype match; among subtype
        // matches the first registered is kept.
        if (resolved.adapter->isExactly(value)) return &resolved;
        if (!subtypeMatch && resolved.adapter->isInstance(value)) subtypeMatch = &resolved;
    }
    return subtypeMatch;
}

const ResolvedAdapter* TypeRegistryImpl::findAdapterForTypeId(int typeId) const {
    const auto it = byTypeId_.find(typeId);
    return it == byTypeId_.end() ? nullptr : it->second;
}

const ResolvedAdapter* TypeRegistryImpl::findAdapterForType(std::type_index type) const {
    for (const ResolvedAdapter& resolved : adapters_) {
        if (resolved.adapter->valueType() == type) return &resolved;
    }
    return nullptr;
}

// Takes the id as an application declares it, and throws MurvError for one out of range instead of
// returning false.
bool TypeRegistryImpl::isAdapterRegistered(int typeId) const {
    return findAdapterForTypeId(calculateTypeId(typeId, false)) != nullptr;
}

}  // namespace murv
