#include "murv/crypto/aes_engine.h"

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

struct Tables {
    std::uint8_t sbox[256];
    std::uint8_t inv[256];
    std::uint32_t te[4][256];  // SubBytes + MixColumns, one per state row
    std::uint32_t td[4][256];  // InvSubBytes + InvMixColumns
};

constexpr std::uint32_t rotl(std::uint32_t x, int n) {
    return (x << n) | (x >> (32 - n));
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
            t.te[r][x] = r == 0 ? e : rotl(e, 8 * r);
            t.td[r][x] = r == 0 ? d : rotl(d, 8 * r);
        }
    }
    return t;
}

constexpr Tables kT = makeTables();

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

std::uint32_t load(const std::uint8_t* p) {
    return pack(p[0], p[1], p[2], p[3]);
}

void store(std::uint8_t* p, std::uint32_t w) {
    p[0] = byteOf(w, 0);
    p[1] = byteOf(w, 1);
    p[2] = byteOf(w, 2);
    p[3] = byteOf(w, 3);
}

using Column = std::array<std::uint32_t, 4>;

// Output column c takes row r from column c + r (ShiftRows).
inline Column encRound(const Column& s, const Column& k) {
    Column o;
    for (int c = 0; c < 4; ++c) {
        o[c] = kT.te[0][byteOf(s[c], 0)] ^ kT.te[1][byteOf(s[(c + 1) & 3], 1)] ^
               kT.te[2][byteOf(s[(c + 2) & 3], 2)] ^ kT.te[3][byteOf(s[(c + 3) & 3], 3)] ^ k[c];
    }
    return o;
}

// Output column c takes row r from column c - r (InvShiftRows).
inline Column decRound(const Column& s, const Column& k) {
    Column o;
    for (int c = 0; c < 4; ++c) {
        o[c] = kT.td[0][byteOf(s[c], 0)] ^ kT.td[1][byteOf(s[(c + 3) & 3], 1)] ^
               kT.td[2][byteOf(s[(c + 2) & 3], 2)] ^ kT.td[3][byteOf(s[(c + 1) & 3], 3)] ^ k[c];
    }
    return o;
}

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
    Column s;
    for (int c = 0; c < 4; ++c) s[c] = load(input + 4 * c) ^ key[0][c];
    // Two rounds per step: 1-2, ..., 11-12, then 13 and the last round.
    for (int r = 1; r < 13; r += 2) s = encRound(encRound(s, key[r]), key[r + 1]);
    s = encRound(s, key[13]);
    std::uint8_t* out = output + outputPosition;
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t v = pack(kT.sbox[byteOf(s[c], 0)], kT.sbox[byteOf(s[(c + 1) & 3], 1)],
                                     kT.sbox[byteOf(s[(c + 2) & 3], 2)], kT.sbox[byteOf(s[(c + 3) & 3], 3)]);
        store(out + 4 * c, v ^ key[14][c]);
    }
}

void AesEngine::decryptBlock(const WorkingKey& key, const std::uint8_t* input, std::size_t inputPosition,
                             std::uint8_t* output, std::size_t outputPosition) {
    const std::uint8_t* in = input + inputPosition;
    Column s;
    for (int c = 0; c < 4; ++c) s[c] = load(in + 4 * c) ^ key[0][c];
    for (int r = 1; r < 13; r += 2) s = decRound(decRound(s, key[r]), key[r + 1]);
    s = decRound(s, key[13]);
    std::uint8_t* out = output + outputPosition;
    for (int c = 0; c < 4; ++c) {
        const std::uint32_t v = pack(kT.inv[byteOf(s[c], 0)], kT.inv[byteOf(s[(c + 3) & 3], 1)],
                                     kT.inv[byteOf(s[(c + 2) & 3], 2)], kT.inv[byteOf(s[(c + 1) & 3], 3)]);
        store(out + 4 * c, v ^ key[14][c]);
    }
}

void AesEngine::decryptBlocks(const WorkingKey& key, const std::uint8_t* input, std::uint8_t* output,
                              std::size_t blocks) {
    std::size_t b = 0;
    for (; b + 4 <= blocks; b += 4) {
        const std::uint8_t* in = input + 16 * b;
        Column s0, s1, s2, s3;
        for (int c = 0; c < 4; ++c) {
            s0[c] = load(in + 4 * c) ^ key[0][c];
            s1[c] = load(in + 16 + 4 * c) ^ key[0][c];
            s2[c] = load(in + 32 + 4 * c) ^ key[0][c];
            s3[c] = load(in + 48 + 4 * c) ^ key[0][c];
        }
        for (int r = 1; r < 14; ++r) {
            s0 = decRound(s0, key[r]);
            s1 = decRound(s1, key[r]);
            s2 = decRound(s2, key[r]);
            s3 = decRound(s3, key[r]);
        }
        std::uint8_t* out = output + 16 * b;
        for (int c = 0; c < 4; ++c) {
            const Column* states[4] = {&s0, &s1, &s2, &s3};
            for (int k = 0; k < 4; ++k) {
                const Column& s = *states[k];
                const std::uint32_t v =
                    pack(kT.inv[byteOf(s[c], 0)], kT.inv[byteOf(s[(c + 3) & 3], 1)],
                         kT.inv[byteOf(s[(c + 2) & 3], 2)], kT.inv[byteOf(s[(c + 1) & 3], 3)]);
                store(out + 16 * k + 4 * c, v ^ key[14][c]);
            }
        }
    }
    for (; b < blocks; ++b) decryptBlock(key, input, 16 * b, output, 16 * b);
}

}  // namespace murv
