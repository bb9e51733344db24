/*
 * Draws recovery codes from random bytes and reduces typed codes to their bare letters and digits,
 * so that dashes, blanks and small letters make no difference.
 */
#include "accounts/recovery_code.h"

#include "accounts/vault_crypto.h"

namespace davo {

QString generateRecoveryCode() {
    constexpr int kSymbols = sizeof(kRecoveryAlphabet) - 1;  // 31
    // Bytes of 248 and more are drawn again, so that every symbol is equally likely.
    constexpr int kLimit = 256 - 256 % kSymbols;
    QString code;
    int drawn = 0;
    while (drawn < 16) {
        // Rejected bytes use up part of a batch; the outer loop fetches another when fewer than 16
        // symbols came out.
        for (const char byte : generateVaultSalt(32)) {
            const int value = static_cast<unsigned char>(byte);
            if (value >= kLimit) continue;
            // Set before the 5th, 9th and 13th symbol, so no dash ends the code.
            if (drawn > 0 && drawn % 4 == 0) code += QChar('-');
            code += QChar(kRecoveryAlphabet[value % kSymbols]);
            if (++drawn == 16) break;
        }
    }
    return code;
}

QString normalizeRecoveryCode(const QString& typed) {
    QString out;
    for (const QChar c : typed.toUpper()) {
        if ((c >= QChar('A') && c <= QChar('Z')) || (c >= QChar('0') && c <= QChar('9'))) out += c;
    }
    return out;
}

}  // namespace davo
