/*
 * Creates and checks password hashes kept as the text "pbkdf2$iterations$hex". verifyPassword()
 * repeats the calculation with the count found in the stored text, so hashes made with another
 * count still match. A value without the prefix is checked as the older form, a single SHA-256.
 * passwordNeedsRehash() reports which stored values fall short of the current form.
 */
#include "accounts/password_hash.h"

#include <QCryptographicHash>
#include <QStringList>
#include <optional>

#include "accounts/vault_crypto.h"

namespace davo {

namespace {
const QString kPrefix = QStringLiteral("pbkdf2$");

QString hex(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toHex());
}

QString pbkdf2(const QString& secret, const QString& salt, int iterations) {
    // The salt enters as the UTF-8 bytes of its text, not decoded from Base64; changing that would
    // make existing hashes fail.
    return hex(deriveVaultKey(secret, salt.toUtf8(), iterations));
}

// The iteration field of a current-form hash, when the value has that shape.
std::optional<qint64> iterationsOf(const QString& stored) {
    if (!stored.startsWith(kPrefix)) return std::nullopt;
    const QStringList parts = stored.split(QChar('$'));
    if (parts.size() != 3) return std::nullopt;
    bool ok = false;
    const qint64 count = parts[1].toLongLong(&ok, 10);
    if (!ok) return std::nullopt;
    return count;
}
}  // namespace

QString hashPassword(const QString& secret, const QString& salt) {
    return kPrefix + QString::number(kPasswordIterations) + QChar('$') +
           pbkdf2(secret, salt, kPasswordIterations);
}

bool verifyPassword(const QString& secret, const QString& salt, const QString& stored) {
    if (stored.isEmpty()) return false;
    QString expected;
    if (stored.startsWith(kPrefix)) {
        const auto count = iterationsOf(stored);
        // Limits the work a stored count can demand, and must come before the narrowing to int.
        if (!count || *count < 1 || *count > kMaxVerifyIterations) return false;
        // Written back in plain decimal: "+100000" or "0100000" then differ from the stored text.
        const int iterations = static_cast<int>(*count);
        expected = kPrefix + QString::number(iterations) + QChar('$') + pbkdf2(secret, salt, iterations);
    } else {
        expected = legacyHashPassword(secret, salt);
    }
    return constantTimeEquals(expected, stored);
}

bool passwordNeedsRehash(const QString& stored) {
    const auto count = iterationsOf(stored);
    // Old or malformed values have no count and so need a new hash; a count above the current one
    // does not.
    return !count || *count < kPasswordIterations;
}

QString legacyHashPassword(const QString& secret, const QString& salt) {
    // The order salt, colon, secret is fixed by the hashes already stored.
    return hex(QCryptographicHash::hash((salt + QChar(':') + secret).toUtf8(), QCryptographicHash::Sha256));
}

QString generateSalt() {
    return QString::fromLatin1(generateVaultSalt(16).toBase64(QByteArray::Base64UrlEncoding));
}

bool constantTimeEquals(const QString& a, const QString& b) {
    if (a.size() != b.size()) return false;
    char16_t diff = 0;
    // Collects the differences of all positions instead of stopping at the first, so the time
    // taken does not reveal how much of the text matched.
    for (qsizetype i = 0; i < a.size(); ++i) diff |= a[i].unicode() ^ b[i].unicode();
    return diff == 0;
}

}  // namespace davo
