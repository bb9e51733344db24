/*
 * Checks how type adapters are registered and found. An adapter declares an id, the registry turns
 * it into the id stored in the bytes, and lookups go by stored id, by value or by static type.
 * Application ids are shifted to keep clear of the internal ones. Point and its adapter play the
 * application's own type, and the last tests follow them through the ordinary and the raw writer.
 */
#include <gtest/gtest.h>

#include "murv/adapters/big_int_adapter.h"
#include "murv/adapters/toolkit_adapters.h"
#include "murv/binary/raw_object_writer.h"
#include "murv/object/big_int.h"
#include "murv/object/date_time.h"
#include "murv/object/duration.h"
#include "murv/util/murv_error.h"
#include "murv_test_util.h"

namespace murv {
namespace {

using test::hex;

struct Point : CustomValue {
    Point(int x, int y) : x(x), y(y) {}
    int x, y;
    std::string typeName() const override { return "Point"; }
    bool equals(const CustomValue& o) const override {
        // The cast gives null for another custom type, which then counts as unequal.
        const auto* p = dynamic_cast<const Point*>(&o);
        return p && p->x == x && p->y == y;
    }
    std::size_t hash() const override { return static_cast<std::size_t>(x * 31 + y); }
    std::string toString() const override { return "Point"; }
};

class PointAdapter : public TypeAdapterFor<Point> {
public:
    // The id is a parameter so that one type can be registered under several ids.
    explicit PointAdapter(int id) : id_(id) {}
    int typeId() const override { return id_; }
    Value read(BinaryReaderImpl& reader) const override {
        // x is read in its own statement because C++ leaves the order of evaluating arguments
        // open. With both reads inside the call, x and y could be swapped.
        const int x = reader.readByte();
        return Value::make<Point>(x, reader.readByte());
    }
    void writeValue(BinaryWriterImpl& writer, const Point& p) const override {
        writer.writeByte(p.x);
        writer.writeByte(p.y);
    }

private:
    int id_;
};

// Has no adapter of its own and can be matched only through its base type.
struct HugeInt : BigInt {
    HugeInt() : BigInt(7) {}
};

// Catches MurvError alone; another exception passes through and fails the calling test.
std::string errorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const MurvError& e) {
        return e.message();
    }
    return "no error";
}

TEST(TypeRegistry, DeclaredIdsResolveIntoStoredIds) {
    // Application ids up to 223 move up by 32, so 223 becomes 255, the last one-byte id. From 224
    // on they move by 96, so 224 becomes 320 and 65439 becomes 65535, the largest 16-bit value.
    // Internal ids keep their number up to 31, and 32 continues at 256.
    const std::vector<std::tuple<int, bool, int>> ids = {
        {0, false, 32},        {223, false, 255}, {224, false, 320},
        {65439, false, 65535}, {31, true, 31},    {32, true, 256},
    };
    for (const auto& [declared, internal, stored] : ids) {
        EXPECT_EQ(TypeRegistryImpl::calculateTypeId(declared, internal), stored) << declared;
    }
    // One step outside either end: 65440 + 96 would be 65536 and no longer fit 16 bits.
    for (int refused : {-1, 65440}) {
        EXPECT_EQ(errorOf([&] { TypeRegistryImpl::calculateTypeId(refused, false); }),
                  "TypeId " + std::to_string(refused) +
                      " not allowed. Type ids must be in the range 0 <= typeId <= 65439.");
        // rfind with position 0 can match only at the start, so this is a prefix test. Lookups
        // check the range just as registration does.
        EXPECT_EQ(errorOf([&] { TypeRegistryImpl().isAdapterRegistered(refused); }).rfind("TypeId ", 0), 0u);
    }
    for (const auto& [id, internal] : std::vector<std::pair<int, bool>>{
             {31, true}, {32, false}, {255, false}, {256, true}, {319, true}, {320, false}}) {
        EXPECT_EQ(TypeRegistryImpl::isInternalTypeId(id), internal) << id;
    }
}

TEST(TypeRegistry, ApplicationIdsAreTakenOnce) {
    // 200 is stored in one byte as 232, while 300 needs the two-byte form as 396.
    for (int id : {200, 300}) {
        TypeRegistryImpl registry;
        registry.registerAdapter(std::make_shared<PointAdapter>(id));
        EXPECT_TRUE(registry.isAdapterRegistered(id));
        EXPECT_EQ(errorOf([&] { registry.registerAdapter(std::make_shared<PointAdapter>(id)); }),
                  "There is already a TypeAdapter for typeId " + std::to_string(id) + ".");
    }
}

TEST(TypeRegistry, ToolkitStartUpTwiceRegistersOnce) {
    TypeRegistryImpl registry;
    registry.registerDefaultAdapters();
    registerToolkitAdapters(registry);
    const ResolvedAdapter* colour = registry.findAdapterForTypeId(232);
    registerToolkitAdapters(registry);
    // The same pointer means that the second start-up left the existing entry in place.
    EXPECT_EQ(registry.findAdapterForTypeId(232), colour);
    ASSERT_TRUE(registry.findAdapterForTypeId(233));
    // The lookup takes the stored id 233, while the adapter itself still reports the declared 201,
    // which is 233 - 32.
    EXPECT_EQ(registry.findAdapterForTypeId(233)->adapter->typeId(), 201);
}

TEST(TypeRegistry, ValuesFindTheirAdapterExactMatchFirst) {
    TypeRegistryImpl registry;
    registry.registerDefaultAdapters();
    const std::vector<std::pair<Value, int>> cases = {
        {Value::make<DateTime>(0, true), 18},
        {Value::make<DateTimeWithoutTZ>(0), 16},
        {Value::make<BigInt>(1), 17},
        {Value::make<HugeInt>(), 17},  // a subtype of the big-integer type
        {Value::make<Duration>(0), 20},
    };
    for (const auto& [value, id] : cases) {
        // The lookup starts from the value's dynamic type. HugeInt has no exact match and falls
        // back to the adapter of BigInt.
        const ResolvedAdapter* found = registry.findAdapterForValue(value.asCustom());
        ASSERT_TRUE(found) << value.typeName();
        EXPECT_EQ(found->typeId, id) << value.typeName();
    }
    EXPECT_EQ(registry.findAdapterForType<Duration>()->typeId, 20);
    EXPECT_EQ(registry.findAdapterForType<Point>(), nullptr);
}

TEST(TypeRegistry, ApplicationAdaptersRoundTripAboveTheOneByteRange) {
    TypeRegistryImpl registry;
    registry.registerAdapter(std::make_shared<PointAdapter>(300));  // stored as 396
    const Value p = Value::make<Point>(3, 4);
    const auto bytes = test::encode(p, registry);
    // 0x15 marks an extended id, 8C 01 is 396 in little-endian order, and 03 04 are the two bytes
    // from the adapter. The ordinary form carries no payload length.
    EXPECT_EQ(bytes, hex("15 8C 01 03 04"));
    EXPECT_EQ(test::decode(bytes, registry), p);
}

TEST(TypeRegistry, WarningsDoNotStopRegistration) {
    test::LogCapture log;
    TypeRegistryImpl registry;
    registry.registerAdapter(std::make_shared<PointAdapter>(1));
    registry.registerAdapter(std::make_shared<PointAdapter>(2));
    // The first registration is silent; the second adapter for the same type causes the one line.
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_EQ(log.lines()[0].rfind("WARNING: You are trying to register ", 0), 0u) << log.lines()[0];
    // Both ids are registered, yet a Point is written under 33, the stored form of declared id 1.
    EXPECT_TRUE(registry.isAdapterRegistered(2));
    // The earlier adapter keeps winning for writes.
    EXPECT_EQ(registry.findAdapterForValue(Point(1, 1))->typeId, 33);
}

TEST(TypeRegistry, RawWriterFramesApplicationPayloadsWithTheirLength) {
    TypeRegistryImpl registry;
    registry.registerDefaultAdapters();
    registry.registerAdapter(std::make_shared<PointAdapter>(5));  // stored as 37
    RawObjectWriter writer(registry);
    // The point becomes 25 for id 37, a flag byte 00, the length 2 and its payload 01 02. The
    // duration keeps its internal id 14 and eight bytes holding 1000.0, and the bool follows as 03
    // 01.
    writer.write(Value::list({Value::make<Point>(1, 2), Value::make<Duration>(1'000'000), Value(true)}));
    const auto bytes = writer.toBytes();
    // Internal ids keep the ordinary form; application ids gain the flag byte and the length.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.end()),
              hex("0A 03 00 00 00  25 00 02 00 00 00 01 02  14 00 00 00 00 00 40 8F 40  03 01"));
    // With no adapter for the type the raw writer has nothing to take the id from, so it throws.
    const TypeRegistryImpl empty;
    RawObjectWriter plain(empty);
    EXPECT_THROW(plain.write(Value::make<Point>(0, 0)), MurvError);
}

}  // namespace
}  // namespace murv
