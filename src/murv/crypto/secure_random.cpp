/*
 * Fills a buffer with random bytes from a system source picked at compile time, returning normally
 * only once the buffer is full.
 */
#include "murv/crypto/secure_random.h"

#include "murv/util/murv_error.h"

#if defined(_WIN32)
// clang-format off
#include <windows.h>
#include <bcrypt.h>
// clang-format on
#pragma comment(lib, "bcrypt")
#elif defined(__linux__)
#include <sys/random.h>

#include <cerrno>
#else
#include <cstdlib>
#endif

namespace murv {

void secureRandomBytes(std::uint8_t* out, std::size_t count) {
#if defined(_WIN32)
    if (BCryptGenRandom(nullptr, out, static_cast<ULONG>(count), BCRYPT_USE_SYSTEM_PREFERRED_RNG) != 0) {
        throw MurvError("Secure random source failed.");
    }
#elif defined(__linux__)
    std::size_t done = 0;
    // getrandom may deliver fewer bytes than asked, so each pass continues behind those already
    // filled.
    while (done < count) {
        const ssize_t n = getrandom(out + done, count - done, 0);
        if (n < 0) {
            // A signal interrupted the call before it delivered anything, so the same request is
            // repeated.
            if (errno == EINTR) continue;
            throw MurvError("Secure random source failed.");
        }
        done += static_cast<std::size_t>(n);
    }
#else
    arc4random_buf(out, count);
#endif
}

}  // namespace murv
