// Feeds arbitrary bytes to the box file decoder: as a plain box, as an encrypted box, key by
// key as a lazy box does, and as one bare value. Any exception is an accepted outcome; a crash,
// a sanitizer report, a hang or memory out of proportion to the input is not: a restored
// backup can bring any box file byte for byte, and counts inside it must not make the program
// take more than a bounded multiple of the file's size.
//
// Built and run by tests/fuzz/run.sh (see README.md there), straight from the engine sources so
// that every file is instrumented.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <span>
#include <vector>

#include "murv/adapters/toolkit_adapters.h"
#include "murv/binary/binary_reader_impl.h"
#include "murv/binary/binary_writer_impl.h"
#include "murv/binary/frame_helper.h"
#include "murv/crypto/crc32.h"
#include "murv/crypto/murv_aes_cipher.h"
#include "murv/registry/type_registry_impl.h"
#include "sanitizer_hooks.h"

namespace {

// Bytes held by the decoder now and at most, counted through the sanitizer's allocator hooks.
std::atomic<long long> held{0};
std::atomic<long long> peak{0};

void onAlloc(const volatile void*, std::size_t size) {
    const long long now = held += static_cast<long long>(size);
    long long seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

void onFree(const volatile void* p) {
    if (p) held -= static_cast<long long>(__sanitizer_get_allocated_size(const_cast<const void*>(p)));
}

// The engine's values take a few dozen bytes each; a frame of the smallest values (one byte
// each) fits in well under a hundred times its size.
constexpr long long kBytesPerInputByte = 100;
constexpr long long kSlack = 16LL << 20;

const murv::TypeRegistryImpl& registry() {
    static const murv::TypeRegistryImpl* r = [] {
        auto* made = new murv::TypeRegistryImpl();
        made->registerDefaultAdapters();
        murv::registerToolkitAdapters(*made);
        return made;
    }();
    return *r;
}

const murv::MurvAesCipher& cipher() {
    static const murv::MurvAesCipher c(std::vector<int>(32, 7));
    return c;
}

void decodeFile(std::span<const std::uint8_t> bytes, const murv::MurvCipher* c) {
    try {
        murv::FrameHelper::framesFromBytes(
            bytes,
            [](murv::Frame&& frame) {
                // Whatever decodes must also encode again.
                murv::BinaryWriterImpl writer(registry());
                writer.writeFrame(frame);
                (void)frame.toString();
            },
            registry(), c);
    } catch (const std::exception&) {
    }
}

// The same bytes made into one frame with a right length and checksum, so that the fuzzer
// reaches key and value decoding without having to find the CRC first.
void decodeSealed(std::span<const std::uint8_t> body, const murv::MurvCipher* c) {
    std::vector<std::uint8_t> frame(4);
    const auto n = static_cast<std::uint32_t>(body.size() + 8);
    for (int i = 0; i < 4; ++i) frame[i] = static_cast<std::uint8_t>(n >> (8 * i));
    frame.insert(frame.end(), body.begin(), body.end());
    const std::uint32_t crc = murv::Crc32::compute(frame.data(), frame.size(), c ? c->keyCrc() : 0);
    for (int i = 0; i < 4; ++i) frame.push_back(static_cast<std::uint8_t>(crc >> (8 * i)));
    decodeFile(frame, c);
}

void readKeys(std::span<const std::uint8_t> bytes) {
    try {
        murv::BinaryReaderImpl reader(bytes, registry());
        while (reader.availableBytes() > 0) {
            if (!reader.readFrame(nullptr, true, static_cast<std::int64_t>(reader.usedBytes()))) break;
        }
    } catch (const std::exception&) {
    }
}

void readValue(std::span<const std::uint8_t> bytes) {
    try {
        murv::BinaryReaderImpl reader(bytes, registry());
        const murv::Value value = reader.read();
        (void)value.toString();
        (void)value.hash();
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __sanitizer_install_malloc_and_free_hooks(onAlloc, onFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    (void)registry();
    (void)cipher();
    // Copy into an exact-size buffer so that AddressSanitizer sees any read past the end.
    const std::vector<std::uint8_t> bytes(data, data + size);
    const long long before = held.load();
    peak = before;
    const std::span<const std::uint8_t> view(bytes);
    decodeFile(view, nullptr);
    decodeFile(view, &cipher());
    decodeSealed(view, nullptr);
    decodeSealed(view, &cipher());
    readKeys(view);
    readValue(view);
    const long long used = peak.load() - before;
    if (used > kBytesPerInputByte * static_cast<long long>(size) + kSlack) {
        std::fprintf(stderr, "decoding %zu bytes held %lld bytes at once\n", size, used);
        std::abort();
    }
    return 0;
}
