/*
 * Exercises Value and Key at the size where text stops being kept inside the object and moves to a
 * shared block. Each text is built, copied, moved, encoded and decoded, and the source is
 * destroyed before its copies are read, so a copy that leaned on its source would show. Further
 * tests pin the order of keys across that limit and the independence of elements copied out of
 * containers, together with the exception a wrong accessor throws.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "murv/box/key_comparator.h"
#include "murv_test_util.h"

namespace murv {
namespace {

// Texts of up to 14 bytes live inside a value or key, longer ones in a block shared by copies:
// both sides of that line, also where a two-byte letter crosses it.
const std::vector<std::string> kTexts = {
    "",
    "a",
    "rec0000001",
    std::string(13, 'x'),
    std::string(14, 'x'),
    std::string(15, 'x'),
    std::string(13, 'x') + "ç",  // 15 bytes
    std::string(12, 'x') + "ş",  // 14 bytes
    "Oda sıcaklığında, ışıktan uzak saklanmalıdır.",
    std::string(300, 'y'),
};

TEST(CompactValue, TextsOnBothSidesOfTheInPlaceLimitKeepTheirBytes) {
    for (const std::string& text : kTexts) {
        SCOPED_TRACE(text.size());
        std::optional<Value> original(std::in_place, text);
        EXPECT_EQ(original->asString(), text);
        Value copy = *original;
        Value assigned;
        assigned = *original;
        const Value& itself = assigned;
        assigned = itself;  // assigning a value to itself keeps it
        original.reset();   // copies outlive the value they came from
        EXPECT_EQ(copy.asString(), text);
        EXPECT_EQ(assigned.asString(), text);
        EXPECT_EQ(copy, assigned);
        EXPECT_EQ(copy.hash(), Value(text).hash());

        Value moved = std::move(copy);
        EXPECT_EQ(moved.asString(), text);
        EXPECT_TRUE(copy.isNull());  // a moved-from value is null

        const Value back = test::decode(test::encode(moved));
        EXPECT_EQ(back, moved);
        EXPECT_EQ(back.asString(), text);

        // The optional lets the source key be destroyed before its copy is read, as was done for
        // the value above.
        std::optional<Key> key(std::in_place, text);
        const Key keyCopy = *key;
        key.reset();
        EXPECT_EQ(keyCopy.asString(), text);
        EXPECT_EQ(keyCopy, Key(text));
        EXPECT_EQ(keyCopy.toString(), text);
    }
}

TEST(CompactValue, KeysOrderByTheirWholeTextWhereverItIsKept) {
    const std::string stem(14, 'k');
    // Ascending order puts integers before text, even the empty text, and a prefix before its
    // extensions. The stem of 14 bytes still fits inside the key and 15 bytes do not, so
    // neighbours compare across both forms of storage.
    const std::vector<Key> ascending = {
        Key(7),    Key(4294967295LL), Key(""),         Key(stem.substr(0, 13)),
        Key(stem), Key(stem + "a"),   Key(stem + "b"), Key(stem + "ba")};
    for (std::size_t i = 0; i + 1 < ascending.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_LT(defaultKeyComparator(ascending[i], ascending[i + 1]), 0);
        EXPECT_GT(defaultKeyComparator(ascending[i + 1], ascending[i]), 0);
        EXPECT_EQ(defaultKeyComparator(ascending[i], Key(ascending[i])), 0);
        EXPECT_NE(ascending[i], ascending[i + 1]);
    }
    EXPECT_THROW((void)Key(3).asString(), std::bad_variant_access);
    EXPECT_THROW((void)Key("3").asInt(), std::bad_variant_access);
}

TEST(CompactValue, ElementsTakenOutOfAContainerOutliveIt) {
    const std::string longText(40, 'z');
    Value element;
    Value listElement;
    {
        ValueMap map{{"kısa", "değer"}, {"uzun", longText}};
        const Value wrapped = Value::map(std::move(map));
        element = *wrapped.asMap().find(Value("uzun"));
        // The list is a temporary that ends with this statement, and the map inside it ends with
        // the block, so the checks below read copies alone.
        listElement = Value::list({wrapped, Value(longText)}).asValues()[0];
    }
    EXPECT_EQ(element.asString(), longText);
    EXPECT_EQ(listElement.asMap().find(Value("kısa"))->asString(), "değer");
    EXPECT_THROW((void)element.asInt(), std::bad_variant_access);
    EXPECT_THROW((void)Value(1).asString(), std::bad_variant_access);
    EXPECT_THROW((void)Value::intList({1}).asDoubles(), std::bad_variant_access);
}

}  // namespace
}  // namespace murv
