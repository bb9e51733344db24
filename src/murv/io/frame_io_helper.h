#pragma once

#include <cstdint>
#include <string>

namespace murv {

class Keystore;
class MurvCipher;
class RandomAccessFile;
class TypeRegistry;

// Loading a box file into its keystore, with events off. Both give the offset of the first
// frame that is not good, or -1 when every byte made good frames.
struct FrameIoHelper {
    // Normal box: read front to back in blocks, every value decoded.
    static std::int64_t framesFromFile(RandomAccessFile& file, Keystore& keystore,
                                       const TypeRegistry& registry, const MurvCipher* cipher);
    // Lazy box: keys only, scanned in blocks through a handle of its own.
    static std::int64_t keysFromFile(const std::string& path, Keystore& keystore, const MurvCipher* cipher);
};

}  // namespace murv
