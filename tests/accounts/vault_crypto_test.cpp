/*
 * Checks the encryption of single vault fields and the derivation of their key. A field is "enc1:"
 * followed by the Base64 of nonce, ciphertext and tag; text without that exact prefix counts as
 * plain and is handed back as it is. Decryption reports failure by throwing VaultFormatException,
 * and the tests compare its messages to tell a wrong key, a short field and invalid text apart.
 */
#include "accounts/vault_crypto.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

using namespace davo;

namespace {
QByteArray keyOf(char fill) {
    return QByteArray(32, fill);
}

// Turns the outcome into a text: the exception's message, or a fixed marker if decryption
// succeeded. Exceptions of other types pass through and fail the calling test.
QString failureOf(const QByteArray& key, const QString& field) {
    try {
        vaultDecrypt(key, field);
    } catch (const VaultFormatException& e) {
        return QString::fromUtf8(e.what());
    }
    return "(çözüldü)";
}
}  // namespace

TEST(VaultCrypto, RoundTripWithFreshNonces) {
    const QByteArray key = keyOf('k');
    const QString text = "Şifre: ığüşöç 🙂";
    const QString a = vaultEncrypt(key, text);
    const QString b = vaultEncrypt(key, text);
    EXPECT_TRUE(isVaultEncrypted(a));
    EXPECT_NE(a, b);
    EXPECT_EQ(vaultDecrypt(key, a), text);
    EXPECT_EQ(vaultDecrypt(key, b), text);
    // nonce + ciphertext + tag
    EXPECT_EQ(QByteArray::fromBase64(a.mid(5).toLatin1()).size(), 12 + text.toUtf8().size() + 16);
    EXPECT_EQ(vaultEncrypt(key, ""), "");
}

TEST(VaultCrypto, PlainTextsPassThrough) {
    for (const QString plain : {"", "eski düz metin", "enc2:abc", "ENC1:abc"}) {
        EXPECT_EQ(vaultDecrypt(keyOf('k'), plain), plain);
        EXPECT_FALSE(isVaultEncrypted(plain));
    }
}

TEST(VaultCrypto, RefusesWrongKeyAndDamagedFields) {
    const QByteArray key = keyOf('k');
    const QString field = vaultEncrypt(key, "gizli");
    const QString wrong = "Şifre çözülemedi (yanlış anahtar veya bozuk veri).";
    EXPECT_EQ(failureOf(keyOf('x'), field), wrong);
    EXPECT_EQ(failureOf(QByteArray(16, 'k'), field), wrong);

    QByteArray raw = QByteArray::fromBase64(field.mid(5).toLatin1());
    // Bytes 0 to 11 are the nonce, so byte 14 is the third byte of the ciphertext; one flipped bit
    // there must be caught by the tag.
    raw[14] = static_cast<char>(raw[14] ^ 1);
    EXPECT_EQ(failureOf(key, "enc1:" + QString::fromLatin1(raw.toBase64())), wrong);

    // 20 bytes cannot hold a 12-byte nonce and a 16-byte tag, which need 28 even for an empty
    // text.
    EXPECT_EQ(failureOf(key, "enc1:" + QString::fromLatin1(QByteArray(20, 'a').toBase64())),
              "Şifreli veri çok kısa.");
    for (const QString bad : {"enc1:!!!!", "enc1:ş", "enc1:abc"}) {
        const QString message = failureOf(key, bad);
        EXPECT_NE(message, wrong) << bad.toStdString();
        EXPECT_NE(message, "(çözüldü)") << bad.toStdString();
    }
}

TEST(VaultCrypto, AuthenticIntactBytesThatAreNotUtf8AreRefused) {
    // vaultEncrypt never writes such a field; seal one with OpenSSL directly.
    const QByteArray key = keyOf('k');
    const QByteArray nonce(12, 'n');
    const QByteArray plain("\xff\xfe", 2);
    // Two bytes of ciphertext plus room for the 16-byte tag; GCM adds no padding.
    QByteArray out(plain.size() + 16, '\0');
    auto* ctx = EVP_CIPHER_CTX_new();
    int len = 0;
    auto u = [](const QByteArray& b) { return reinterpret_cast<const unsigned char*>(b.constData()); };
    auto* w = reinterpret_cast<unsigned char*>(out.data());
    ASSERT_EQ(EVP_EncryptInit_ex(ctx, EVP_aes_256_gcm(), nullptr, u(key), u(nonce)), 1);
    ASSERT_EQ(EVP_EncryptUpdate(ctx, w, &len, u(plain), 2), 1);
    ASSERT_EQ(EVP_EncryptFinal_ex(ctx, w + len, &len), 1);
    // The tag goes directly behind the two ciphertext bytes, the order that vaultDecrypt expects.
    ASSERT_EQ(EVP_CIPHER_CTX_ctrl(ctx, EVP_CTRL_GCM_GET_TAG, 16, w + 2), 1);
    EVP_CIPHER_CTX_free(ctx);
    const QString field = "enc1:" + QString::fromLatin1((nonce + out).toBase64());
    // Key and tag are right here, so the refusal can only come from the check of the decrypted
    // bytes.
    EXPECT_EQ(failureOf(key, field), "Şifreli veri geçerli bir metin değil.");
}

TEST(VaultCrypto, KeyDerivationIsStableInBackground) {
    QByteArray salt;
    for (int i = 0; i < 16; ++i) salt.append(static_cast<char>(i));
    // PBKDF2-HMAC-SHA256("gizli", 00..0f, 200000) from an independent implementation.
    const QByteArray expected =
        QByteArray::fromHex("a65eb2fed24cb67985de92b5ecd93a0b4d4d62c0873d7d9a3cef00c5e49e5e0e");
    EXPECT_EQ(deriveVaultKey("gizli", salt, kVaultKeyIterations), expected);
    // No iteration count is passed, so the equal result also pins the default to
    // kVaultKeyIterations.
    auto future = deriveVaultKeyAsync("gizli", salt);
    EXPECT_EQ(future.result(), expected);
}

TEST(VaultCrypto, SaltsAreRandomOfTheAskedLength) {
    EXPECT_EQ(generateVaultSalt().size(), 16);
    EXPECT_EQ(generateVaultSalt(12).size(), 12);
    EXPECT_NE(generateVaultSalt(), generateVaultSalt());
}
