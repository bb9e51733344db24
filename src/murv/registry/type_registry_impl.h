#pragma once

#include <deque>
#include <memory>
#include <typeindex>
#include <unordered_map>

#include "murv/registry/type_adapter.h"

namespace murv {

// Holds the registered adapters under their stored ids, in registration order.
//
// Declared ids resolve into stored ids like this:
//   internal     0..31      -> the same
//   internal     32 and up  -> declared + 224 (256..319)
//   application  0..223     -> declared + 32  (32..255, one byte on disk)
//   application  224..65439 -> declared + 96  (320..65535, after the extended marker)
class TypeRegistryImpl : public TypeRegistry {
public:
    static constexpr int maxTypeId = 255;
    static constexpr int maxExtendedTypeId = 65535;
    static constexpr int maxExtendedExternalTypeId = 65439;

    static int calculateTypeId(int typeId, bool internal);
    static bool isInternalTypeId(int typeId);

    // Throws MurvError for a refused declared id or, for an application adapter, a taken one.
    void registerAdapter(std::shared_ptr<const TypeAdapter> adapter, bool internal = false);
    // The date-time, legacy date-time, big integer and duration adapters, as internal ones.
    void registerDefaultAdapters();

    const ResolvedAdapter* findAdapterForValue(const CustomValue& value) const override;
    const ResolvedAdapter* findAdapterForTypeId(int typeId) const override;
    const ResolvedAdapter* findAdapterForType(std::type_index type) const;
    template <class T>
    const ResolvedAdapter* findAdapterForType() const {
        return findAdapterForType(typeid(T));
    }
    bool isAdapterRegistered(int typeId) const;

private:
    std::deque<ResolvedAdapter> adapters_;  // registration order; addresses stay put
    std::unordered_map<int, ResolvedAdapter*> byTypeId_;
};

}  // namespace murv
