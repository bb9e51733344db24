/*
 * Turns compiler type names into readable ones for messages, falling back to the raw name when
 * demangling fails.
 */
#include "murv/registry/type_adapter.h"

#if defined(__GNUG__)
#include <cxxabi.h>

#include <cstdlib>
#endif

namespace murv {
namespace {

std::string readableName(const char* mangled) {
#if defined(__GNUG__)
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    if (status == 0 && demangled) {
        std::string name(demangled);
        // The demangler allocates this buffer with malloc and leaves freeing it to the caller.
        std::free(demangled);
        return name;
    }
#endif
    return mangled;
}

}  // namespace

std::string TypeAdapter::name() const {
    return readableName(typeid(*this).name());
}

std::string TypeAdapter::valueTypeName() const {
    return readableName(valueType().name());
}

}  // namespace murv
