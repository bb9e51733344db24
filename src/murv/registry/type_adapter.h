#pragma once

#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>

#include "murv/object/value.h"
#include "murv/util/murv_error.h"

namespace murv {

class BinaryReaderImpl;
class BinaryWriterImpl;

// Reads and writes the payload of one kind of custom value. The type id has already been
// consumed by read() and is written by the caller of write().
class TypeAdapter {
public:
    virtual ~TypeAdapter() = default;

    // The id the adapter declares, before the registry resolves it into the stored id.
    virtual int typeId() const = 0;
    virtual Value read(BinaryReaderImpl& reader) const = 0;
    virtual void write(BinaryWriterImpl& writer, const Value& value) const = 0;

    // The value type T the adapter handles: exactly, or any subtype of it.
    virtual std::type_index valueType() const = 0;
    virtual bool isInstance(const CustomValue& value) const = 0;
    bool isExactly(const CustomValue& value) const { return std::type_index(typeid(value)) == valueType(); }

    // Names for console warnings.
    virtual std::string name() const;
    virtual std::string valueTypeName() const;
};

// Adapter for the custom value type T: write() receives the value already as T.
template <class T>
class TypeAdapterFor : public TypeAdapter {
public:
    std::type_index valueType() const override { return typeid(T); }
    bool isInstance(const CustomValue& value) const override {
        return dynamic_cast<const T*>(&value) != nullptr;
    }
    void write(BinaryWriterImpl& writer, const Value& value) const final {
        const T* typed = value.as<T>();
        if (!typed)
            throw MurvError("Adapter " + name() + " cannot write a value of type " + value.typeName() + ".");
        writeValue(writer, *typed);
    }
    virtual void writeValue(BinaryWriterImpl& writer, const T& value) const = 0;
};

// A registered adapter with the id that is stored for its values.
struct ResolvedAdapter {
    std::shared_ptr<const TypeAdapter> adapter;
    int typeId = 0;
};

// The two lookups that value encoding needs.
class TypeRegistry {
public:
    virtual ~TypeRegistry() = default;
    virtual const ResolvedAdapter* findAdapterForValue(const CustomValue& value) const = 0;
    virtual const ResolvedAdapter* findAdapterForTypeId(int typeId) const = 0;
};

}  // namespace murv
