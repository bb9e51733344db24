#include "murv/io/frame_io_helper.h"

#include "murv/binary/binary_reader_impl.h"
#include "murv/binary/frame_helper.h"
#include "murv/box/keystore.h"
#include "murv/io/buffered_file.h"
#include "murv/io/random_access_file.h"
#include "murv/registry/type_registry_impl.h"

namespace murv {

std::int64_t FrameIoHelper::framesFromFile(RandomAccessFile& file, Keystore& keystore,
                                           const TypeRegistry& registry, const MurvCipher* cipher) {
    // Read in blocks through one buffer rather than whole: a large box would otherwise cost a
    // second copy of itself in memory while its values are decoded.
    file.setPosition(0);
    const std::int64_t size = file.length();
    BufferedFileReader reader(file, 256 * 1024);
    BinaryReaderImpl frameReader(std::span<const std::uint8_t>(), registry);
    while (true) {
        const std::int64_t start = reader.offset();
        const std::size_t available = reader.loadBytes(4);
        if (available == 0) return -1;
        if (available < 4) return start;
        const std::uint8_t* p = reader.current();
        const std::uint32_t length =
            static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
            (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        // A damaged length must not ask for a huge buffer: a frame longer than the rest of the
        // file is bad anyway.
        if (length < 8 || static_cast<std::int64_t>(length) > size - start) return start;
        if (reader.loadBytes(length) < length) return start;
        frameReader.retarget(std::span<const std::uint8_t>(reader.current(), length));
        std::optional<Frame> frame = frameReader.readFrame(cipher, false, start);
        if (!frame) return start;
        keystore.insert(std::move(*frame), false, false);
        reader.skip(length);
    }
}

std::int64_t FrameIoHelper::keysFromFile(const std::string& path, Keystore& keystore,
                                         const MurvCipher* cipher) {
    RandomAccessFile file(path, RandomAccessFile::Mode::read);
    BufferedFileReader reader(file);
    // No value is decoded, so no adapter is needed.
    const TypeRegistryImpl noAdapters;
    while (true) {
        const std::int64_t start = reader.offset();
        const std::size_t available = reader.loadBytes(4);
        if (available == 0) return -1;
        if (available < 4) return start;
        const std::uint8_t* p = reader.current();
        const std::uint32_t length =
            static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
            (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
        // Guard against a damaged length asking for a huge buffer: a frame longer than the
        // rest of the file is bad anyway.
        if (length < 4 || static_cast<std::int64_t>(length) > file.length() - start) return start;
        if (reader.loadBytes(length) < length) return start;
        BinaryReaderImpl frameReader(std::span<const std::uint8_t>(reader.current(), length), noAdapters);
        std::optional<Frame> frame = frameReader.readFrame(cipher, true, start);
        if (!frame) return start;
        keystore.insert(std::move(*frame), true, false);
        reader.skip(length);
    }
}

}  // namespace murv
