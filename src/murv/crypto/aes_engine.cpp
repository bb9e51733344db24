#include "murv/crypto/aes_engine.h"

#include <bit>
#include <cstring>

namespace murv {
namespace {

constexpr std::uint8_t xtime(std::uint8_t x) {
    return static_cast<std::uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0));
}

constexpr std::uint8_t gmul(std::uint8_t a, std::uint8_t b) {
    std::uint8_t r = 0;
    while (b) {
        if (b & 1) r ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return r;
}

// Per state row r: te/td fold SubBytes (or its inverse) with MixColumns (or its inverse);
// se/sd hold the bare S-box byte already in row r's place, for the last round, which mixes
// no columns.
struct Tables {
    std::uint8_t sbox[256];
    std::uint8_t inv[256];
    std::uint32_t te[4][256];
    std::uint32_t td[4][256];
    std::uint32_t se[4][256];
    std::uint32_t sd[4][256];
};

constexpr std::uint32_t rotl(std::uint32_t x, int n) {
    return n == 0 ? x : (x << n) | (x >> (32 - n));
}

constexpr std::uint32_t pack(std::uint8_t b0, std::uint8_t b1, std::uint8_t b2, std::uint8_t b3) {
    return std::uint32_t{b0} | (std::uint32_t{b1} << 8) | (std::uint32_t{b2} << 16) |
           (std::uint32_t{b3} << 24);
}

constexpr Tables makeTables() {
    Tables t{};
    // Powers and logarithms of the generator 3 give each multiplicative inverse in one step,
    // which keeps the compile-time work small.
    std::uint8_t power[256] = {}, log[256] = {};
    std::uint8_t p = 1;
    for (int i = 0; i < 255; ++i) {
        power[i] = p;
        log[p] = static_cast<std::uint8_t>(i);
        p = static_cast<std::uint8_t>(p ^ xtime(p));  // p * 3
    }
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t invx = x == 0 ? 0 : power[(255 - log[x]) % 255];
        std::uint8_t s = invx;
        for (int i = 1; i < 5; ++i) s ^= static_cast<std::uint8_t>((invx << i) | (invx >> (8 - i)));
        s ^= 0x63;
        t.sbox[x] = s;
        t.inv[s] = static_cast<std::uint8_t>(x);
    }
    for (int x = 0; x < 256; ++x) {
        const std::uint8_t s = t.sbox[x];
        const std::uint8_t i = t.inv[x];
        const std::uint32_t e = pack(gmul(s, 2), s, s, gmul(s, 3));
        const std::uint32_t d = pack(gmul(i, 14), gmul(i, 9), gmul(i, 13), gmul(i, 11));
        for (int r = 0; r < 4; ++r) {
            t.te[r][x] = rotl(e, 8 * r);
            t.td[r][x] = rotl(d, 8 * r);
            t.se[r][x] = std::uint32_t{s} << (8 * r);
            t.sd[r][x] = std::uint32_t{i} << (8 * r);
        }
    }
    return t;
}

constexpr Tables kT = makeTables();

// The four round tables as objects of their own: a template argument may refer to a whole object
// on every compiler, but older clang takes no reference to a member of one.
struct RoundTable {
    std::uint32_t row[4][256];
};

constexpr RoundTable roundTable(const std::uint32_t (&t)[4][256]) {
    RoundTable out{};
    for (int r = 0; r < 4; ++r)
        for (int x = 0; x < 256; ++x) out.row[r][x] = t[r][x];
    return out;
}

constexpr RoundTable kTe = roundTable(kT.te);
constexpr RoundTable kTd = roundTable(kT.td);
constexpr RoundTable kSe = roundTable(kT.se);
constexpr RoundTable kSd = roundTable(kT.sd);

constexpr std::uint8_t byteOf(std::uint32_t w, int n) {
    return static_cast<std::uint8_t>(w >> (8 * n));
}

std::uint32_t subWord(std::uint32_t w) {
    return pack(kT.sbox[byteOf(w, 0)], kT.sbox[byteOf(w, 1)], kT.sbox[byteOf(w, 2)], kT.sbox[byteOf(w, 3)]);
}

std::uint32_t invMixColumn(std::uint32_t w) {
    return kT.td[0][kT.sbox[byteOf(w, 0)]] ^ kT.td[1][kT.sbox[byteOf(w, 1)]] ^
           kT.td[2][kT.sbox[byteOf(w, 2)]] ^ kT.td[3][kT.sbox[byteOf(w, 3)]];
}

inline std::uint32_t load(const std::uint8_t* p) {
    std::uint32_t w;
    std::memcpy(&w, p, 4);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
    return w;
}

inline void store(std::uint8_t* p, std::uint32_t w) {
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap32(w);
    std::memcpy(p, &w, 4);
}

// One block's four columns, in named variables: in an array the compiler turns the lookups into
// vector gathers, which are far slower than plain loads.
struct State {
    std::uint32_t c0, c1, c2, c3;
};

inline State loadState(const std::uint8_t* in, const std::uint32_t* k) {
    return {load(in) ^ k[0], load(in + 4) ^ k[1], load(in + 8) ^ k[2], load(in + 12) ^ k[3]};
}

// One output column: row r of it comes through table r from the column given for that row.
template <const RoundTable& T>
[[gnu::always_inline]] inline std::uint32_t column(std::uint32_t r0, std::uint32_t r1, std::uint32_t r2,
                                                   std::uint32_t r3, std::uint32_t k) {
    return T.row[0][r0 & 0xFF] ^ T.row[1][(r1 >> 8) & 0xFF] ^ T.row[2][(r2 >> 16) & 0xFF] ^
           T.row[3][r3 >> 24] ^ k;
}

// Output column c takes row r from column c + r (ShiftRows).
template <const RoundTable& T>
[[gnu::always_inline]] inline State encRound(const State& s, const std::uint32_t* k) {
    return {column<T>(s.c0, s.c1, s.c2, s.c3, k[0]), column<T>(s.c1, s.c2, s.c3, s.c0, k[1]),
            column<T>(s.c2, s.c3, s.c0, s.c1, k[2]), column<T>(s.c3, s.c0, s.c1, s.c2, k[3])};
}

// Output column c takes row r from column c - r (InvShiftRows).
template <const RoundTable& T>
[[gnu::always_inline]] inline State decRound(const State& s, const std::uint32_t* k) {
    return {column<T>(s.c0, s.c3, s.c2, s.c1, k[0]), column<T>(s.c1, s.c0, s.c3, s.c2, k[1]),
            column<T>(s.c2, s.c1, s.c0, s.c3, k[2]), column<T>(s.c3, s.c2, s.c1, s.c0, k[3])};
}

// Writes the block xor `chain` (the block before it in CBC, or nothing).
inline void storeState(std::uint8_t* out, const State& s, const std::uint8_t* chain) {
    store(out, s.c0 ^ load(chain));
    store(out + 4, s.c1 ^ load(chain + 4));
    store(out + 8, s.c2 ^ load(chain + 8));
    store(out + 12, s.c3 ^ load(chain + 12));
}

constexpr std::uint8_t kZeros[16] = {};

}  // namespace

AesEngine::WorkingKey AesEngine::generateWorkingKey(const std::uint8_t* key32, bool forEncryption) {
    std::uint32_t w[60];
    for (int i = 0; i < 8; ++i) w[i] = load(key32 + 4 * i);
    std::uint8_t rcon = 1;
    for (int i = 8; i < 60; ++i) {
        std::uint32_t temp = w[i - 1];
        if (i % 8 == 0) {
            temp = subWord((temp >> 8) | (temp << 24)) ^ rcon;  // RotWord, then SubWord and Rcon
            rcon = xtime(rcon);
        } else if (i % 8 == 4) {
            temp = subWord(temp);
        }
        w[i] = w[i - 8] ^ temp;
    }
    WorkingKey key{};
    for (int r = 0; r < 15; ++r) {
        for (int c = 0; c < 4; ++c) {
            if (forEncryption) {
                key[r][c] = w[4 * r + c];
            } else {
                const std::uint32_t word = w[4 * (14 - r) + c];
                key[r][c] = (r == 0 || r == 14) ? word : invMixColumn(word);
            }
        }
    }
    return key;
}

void AesEngine::encryptBlock(const WorkingKey& key, const std::uint8_t* input, std::uint8_t* output,
                             std::size_t outputPosition) {
    State s = loadState(input, key[0].data());
    for (int r = 1; r < 14; ++r) s = encRound<kTe>(s, key[r].data());
    s = encRound<kSe>(s, key[14].data());
    storeState(output + outputPosition, s, kZeros);
}

void AesEngine::decryptBlock(const WorkingKey& key, const std::uint8_t* input, std::size_t inputPosition,
                             std::uint8_t* output, std::size_t outputPosition) {
    State s = loadState(input + inputPosition, key[0].data());
    for (int r = 1; r < 14; ++r) s = decRound<kTd>(s, key[r].data());
    s = decRound<kSd>(s, key[14].data());
    storeState(output + outputPosition, s, kZeros);
}

void AesEngine::decryptCbc(const WorkingKey& key, const std::uint8_t* iv, const std::uint8_t* input,
                           std::uint8_t* output, std::size_t blocks) {
    const std::uint32_t* k0 = key[0].data();
    std::size_t b = 0;
    // Two blocks at a time: with more, their states no longer fit in the registers.
    for (; b + 2 <= blocks; b += 2) {
        const std::uint8_t* in = input + 16 * b;
        State s0 = loadState(in, k0);
        State s1 = loadState(in + 16, k0);
        for (int r = 1; r < 14; ++r) {
            const std::uint32_t* k = key[r].data();
            s0 = decRound<kTd>(s0, k);
            s1 = decRound<kTd>(s1, k);
        }
        const std::uint32_t* k = key[14].data();
        std::uint8_t* out = output + 16 * b;
        storeState(out, decRound<kSd>(s0, k), b == 0 ? iv : in - 16);
        storeState(out + 16, decRound<kSd>(s1, k), in);
    }
    for (; b < blocks; ++b) {
        const std::uint8_t* in = input + 16 * b;
        State s = loadState(in, k0);
        for (int r = 1; r < 14; ++r) s = decRound<kTd>(s, key[r].data());
        storeState(output + 16 * b, decRound<kSd>(s, key[14].data()), b == 0 ? iv : in - 16);
    }
}

}  // namespace murv
