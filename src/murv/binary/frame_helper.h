#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <span>

#include "murv/binary/frame.h"

namespace murv {

class MurvCipher;
class TypeRegistry;

struct FrameHelper {
    // Decodes a whole box file held in memory, handing each good frame to insert in file order
    // (its offset set to its position in bytes) before the next is read. Returns -1 when every
    // byte made good frames, otherwise the offset of the first bad frame; nothing after it is
    // read. Errors inside a frame whose checksum is right are thrown, the frames before it
    // already handed over.
    static std::int64_t framesFromBytes(std::span<const std::uint8_t> bytes,
                                        const std::function<void(Frame&&)>& insert,
                                        const TypeRegistry& registry, const MurvCipher* cipher);

    // The same into a key index: keystore.insert(frame, lazy = false, notify = false).
    template <class Keystore>
    requires requires(Keystore& k, Frame f) { k.insert(std::move(f), false, false); }
    static std::int64_t framesFromBytes(std::span<const std::uint8_t> bytes, Keystore& keystore,
                                        const TypeRegistry& registry, const MurvCipher* cipher) {
        return framesFromBytes(
            bytes, [&keystore](Frame&& frame) { keystore.insert(std::move(frame), false, false); }, registry,
            cipher);
    }
};

}  // namespace murv
