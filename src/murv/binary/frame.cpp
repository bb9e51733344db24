/*
 * Builds the kinds of frame and compares, hashes and prints them; the factories set the flags so
 * that value is filled only by withValue.
 */
#include "murv/binary/frame.h"

namespace murv {
namespace {

std::string lengthText(const std::optional<std::uint32_t>& length) {
    return length ? std::to_string(*length) : "null";
}

}  // namespace

// The initializer follows the member order, offset before length, unlike the parameters.
Frame Frame::withValue(Key key, Value value, std::optional<std::uint32_t> length, std::int64_t offset) {
    return Frame{std::move(key), std::move(value), offset, length, false, false, false};
}

Frame Frame::deletion(Key key, std::optional<std::uint32_t> length) {
    return Frame{std::move(key), Value(), -1, length, true, false, false};
}

Frame Frame::lazyFrame(Key key, std::optional<std::uint32_t> length, std::int64_t offset) {
    return Frame{std::move(key), Value(), offset, length, false, true, false};
}

Frame Frame::sealedFrame(Key key, std::uint32_t length, std::int64_t offset) {
    return Frame{std::move(key), Value(), offset, length, false, false, true};
}

// The new frame is lazy even if this one was sealed, and the value is not copied.
Frame Frame::toLazy() const {
    if (deleted) return *this;
    return lazyFrame(key, length, offset);
}

// A lazy or sealed frame compares with its null value, so it differs from the same frame loaded
// with a non-null one.
bool Frame::operator==(const Frame& other) const {
    return key == other.key && value == other.value && length == other.length && deleted == other.deleted;
}

std::size_t Frame::hash() const {
    std::size_t h = key.hash();
    h = h * 31 + value.hash();
    // Adding 1 keeps a stored length of 0 apart from no length.
    h = h * 31 + (length ? *length + 1 : 0);
    h = h * 31 + (deleted ? 1 : 2);
    return h;
}

std::string Frame::toString() const {
    if (deleted) return "Frame.deleted(key: " + key.toString() + ", length: " + lengthText(length) + ")";
    if (lazy || sealed) {
        return std::string(lazy ? "Frame.lazy(" : "Frame.sealed(") + "key: " + key.toString() +
               ", length: " + lengthText(length) + ", offset: " + std::to_string(offset) + ")";
    }
    return "Frame(key: " + key.toString() + ", value: " + value.toString() +
           ", length: " + lengthText(length) + ", offset: " + std::to_string(offset) + ")";
}

}  // namespace murv
