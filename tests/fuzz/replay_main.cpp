// Runs a fuzz harness without libFuzzer: over the files named on the command line, or over a few
// small inputs of its own when there are none. The test build compiles every harness this way
// with whatever compiler it has, from the same sources run.sh builds the fuzzers from, so a moved
// or missing file breaks the build rather than a later fuzz run.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv);
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

// Without a sanitizer there is no allocator to watch.
extern "C" __attribute__((weak)) int __sanitizer_install_malloc_and_free_hooks(
    void (*)(const volatile void*, std::size_t), void (*)(const volatile void*)) {
    return 0;
}
extern "C" __attribute__((weak)) std::size_t __sanitizer_get_allocated_size(const volatile void*) {
    return 0;
}

namespace {

int run(const std::string& bytes) {
    return LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    LLVMFuzzerInitialize(&argc, &argv);
    if (argc < 2) {
        for (const std::string& input : {std::string(), std::string("\0", 1), std::string("a;b\n1;2\n"),
                                         std::string("PK\x03\x04", 4), std::string(64, '\xff')})
            run(input);
        return 0;
    }
    for (int i = 1; i < argc; ++i) {
        std::ifstream in(argv[i], std::ios::binary);
        if (!in) {
            std::fprintf(stderr, "okunamadı: %s\n", argv[i]);
            return 1;
        }
        run(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
    }
    return 0;
}
