#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "murv/binary/frame.h"

namespace murv {

class BackgroundSync;
class BinaryWriterImpl;
class Keystore;
class MurvCipher;
class RandomAccessFile;
class TypeRegistry;

// The frames of one append: frames as they are, or keys with their values, each of which
// becomes a value frame (so that a large putAll needs no copy of every pair as a frame first).
class FrameBatch {
public:
    FrameBatch(const std::vector<Frame>& frames) : frames_(&frames) {}
    FrameBatch(const std::vector<std::pair<Key, Value>>& entries) : entries_(&entries) {}

    std::size_t size() const { return frames_ ? frames_->size() : entries_->size(); }
    // Appends frame i to the writer and gives its length.
    std::size_t writeTo(BinaryWriterImpl& writer, std::size_t i, const MurvCipher* cipher) const;

private:
    const std::vector<Frame>* frames_ = nullptr;
    const std::vector<std::pair<Key, Value>>* entries_ = nullptr;
};

// Loading a box file into its keystore, with events off. Both give the offset of the first
// frame that is not good, or -1 when every byte made good frames.
struct FrameIoHelper {
    // Normal box: read front to back in blocks, every value decoded but those left sealed (large
    // values of a large file; with `sealValues` every value of a file of 256 KiB or more).
    static std::int64_t framesFromFile(RandomAccessFile& file, Keystore& keystore,
                                       const TypeRegistry& registry, const MurvCipher* cipher,
                                       bool sealValues = false);
    // Lazy box: keys only, scanned in blocks through a handle of its own.
    static std::int64_t keysFromFile(const std::string& path, Keystore& keystore, const MurvCipher* cipher);

    // Writes the frames one after another where the file stands, through `writer` (rewound
    // first), and gives each frame's stored length in `lengths`. `written` turns true as soon as
    // any byte went to the file, so that a caller can take a failed batch back out. With `sync`,
    // every piece written is handed on to it.
    static void framesToFile(RandomAccessFile& file, const FrameBatch& frames, BinaryWriterImpl& writer,
                             const TypeRegistry& registry, const MurvCipher* cipher,
                             std::vector<std::uint32_t>& lengths, bool& written,
                             BackgroundSync* sync = nullptr);
    // Whether framesToFile encodes this many frames on helper threads: a batch that large is
    // worth syncing while it is written.
    static bool isLargeBatch(std::size_t frames);
    // Tests: from what size of box file on large values stay sealed when it opens (64 MiB).
    static void setSealingBoxFromForTests(std::int64_t bytes);
    // Whether a value stored in `valueLength` bytes of a box file of `fileSize` bytes stays sealed
    // when a normal box opens.
    static bool sealsValue(std::int64_t fileSize, std::size_t valueLength, bool sealValues);
    // Bytes of box files this thread has run through frame checks while loading and recovering
    // boxes (checksums, and places looked at for a frame header): what opening a box cost.
    static std::uint64_t checkedBytes();
    static void noteChecked(std::uint64_t bytes);
    // Runs part(0) ... part(n - 1) on the helper threads and the calling thread, and rethrows the
    // error of the first part that threw once all are done.
    static void inParts(std::size_t n, const std::function<void(std::size_t)>& part);
    // The value of one frame (its bytes whole, checksum included) as BinaryReaderImpl::readFrame
    // gives it, decrypted in parts and decoded in runs on the helper threads where it is large:
    // a long list that is the value or a member of the map that is, in runs of neighbouring
    // elements. None when the frame is no good frame or is a deletion.
    static std::optional<Value> readValueInParts(std::span<const std::uint8_t> frame,
                                                 const TypeRegistry& registry, const MurvCipher* cipher);
};

}  // namespace murv
