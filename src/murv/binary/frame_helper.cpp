/*
 * Walks the bytes frame by frame until they run out or a frame is bad.
 */
#include "murv/binary/frame_helper.h"

#include "murv/binary/binary_reader_impl.h"

namespace murv {

std::int64_t FrameHelper::framesFromBytes(std::span<const std::uint8_t> bytes,
                                          const std::function<void(Frame&&)>& insert,
                                          const TypeRegistry& registry, const MurvCipher* cipher) {
    BinaryReaderImpl reader(bytes, registry);
    while (reader.availableBytes() > 0) {
        // Taken before readFrame moves the position: after good frames of 20 and 30 bytes, a bad
        // third one returns 50.
        const auto offset = static_cast<std::int64_t>(reader.usedBytes());
        std::optional<Frame> frame = reader.readFrame(cipher, false, offset);
        if (!frame) return offset;
        insert(std::move(*frame));
    }
    return -1;
}

}  // namespace murv
