#include "murv/binary/raw_object_writer.h"

#include "murv/registry/type_adapter.h"
#include "murv/registry/type_registry_impl.h"

namespace murv {

void RawObjectWriter::writeCustom(const Value& value) {
    const ResolvedAdapter& resolved = adapterFor(value);
    RawObjectWriter payload(registry());
    resolved.adapter->write(payload, value);
    const auto bytes = payload.toBytes();
    writeTypeId(resolved.typeId);
    if (!TypeRegistryImpl::isInternalTypeId(resolved.typeId)) {
        writeByte(0);  // enum flag: no value kind of this engine is an enumeration constant
        writeInt32(static_cast<std::int32_t>(bytes.size()));
    }
    writeBytes(bytes.data(), bytes.size());
}

}  // namespace murv
