/*
 * Pins the exact text forms of password hashes, salts and recovery codes. A fixed salt and a
 * reference hash anchor the current form, so a change in derivation, digits or iteration count
 * fails here instead of passing as a mere round trip. Stored texts go through both verifyPassword
 * and passwordNeedsRehash, because the two answers are independent. Recovery codes take the same
 * path as passwords: normalise, then hash, then verify.
 */
#include "accounts/password_hash.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QRegularExpression>

#include "accounts/recovery_code.h"

using namespace davo;

namespace {
const QString kSalt = "c2FsdHNhbHRzYWx0c2FsdA==";
// PBKDF2-HMAC-SHA256("şifre1", UTF-8 of kSalt, 100000), from an independent implementation.
const QString kKnownHash = "pbkdf2$100000$028bd017f57a6842af0a6785a12e2359ccbb306e6dff343819795cf1b2721c67";
}  // namespace

TEST(PasswordHash, CurrentFormMatchesReferenceAndVerifies) {
    const QString hash = hashPassword("şifre1", kSalt);
    EXPECT_EQ(hash, kKnownHash);
    // "pbkdf2$" is 7 characters, "100000$" another 7 and the key 64 hex digits: 7 + 7 + 64 = 78.
    EXPECT_EQ(hash.size(), 78);
    EXPECT_EQ(hashPassword("şifre1", kSalt), hash);
    EXPECT_TRUE(verifyPassword("şifre1", kSalt, hash));
    EXPECT_FALSE(verifyPassword("şifre2", kSalt, hash));
    EXPECT_FALSE(passwordNeedsRehash(hash));
    EXPECT_NE(hashPassword("şifre1", generateSalt()), hash);
    // The salt enters as its text: the decoded bytes give another key.
    EXPECT_FALSE(
        verifyPassword("şifre1", QString::fromLatin1(QByteArray::fromBase64(kSalt.toLatin1())), hash));
    // An empty secret is a secret like any other.
    const QString empty = hashPassword("", kSalt);
    EXPECT_TRUE(verifyPassword("", kSalt, empty));
    EXPECT_FALSE(verifyPassword("x", kSalt, empty));
}

TEST(PasswordHash, MalformedStoredValuesNeverVerify) {
    // Takes everything from the third field on, here the 64 key digits, so each row below spoils
    // one thing and keeps the rest correct.
    const QString digits = kKnownHash.section('$', 2);
    struct Case {
        QString stored;
        bool rehash;
    };
    // The rehash flag follows the shape and the count, not the key: the row with 63 digits has a
    // readable count of 100000 and answers false, although it can't verify.
    const Case cases[] = {
        {"", true},
        {"pbkdf2$0$" + digits, true},
        {"pbkdf2$-5$" + digits, true},
        {"pbkdf2$5000001$" + digits, false},  // above the limit: never verifies, yet no rehash
        {"pbkdf2$abc$" + digits, true},
        {"pbkdf2$100000$" + digits + "$x", true},
        {"pbkdf2$0100000$" + digits, false},  // not plain decimal: the recomputed text differs
        {"pbkdf2$+100000$" + digits, false},
        {"pbkdf2$100000$" + digits.left(63), false},
        {"pbkdf2$100000$" + digits.toUpper(), false},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(verifyPassword("şifre1", kSalt, c.stored)) << c.stored.toStdString();
        EXPECT_EQ(passwordNeedsRehash(c.stored), c.rehash) << c.stored.toStdString();
    }
}

TEST(PasswordHash, LowerIterationCountsVerifyButNeedRehash) {
    const QString one =
        "pbkdf2$1$" +
        QString::fromLatin1(
            QByteArray::fromHex("7f94ae8c5b5a73e66af2771de74280b7c34c7355426d22031eca3ef792b0b8cf").toHex());
    // Holds only if the count is read from the stored text: deriving with 100000 iterations
    // instead of 1 would give another key.
    EXPECT_TRUE(verifyPassword("", "tuz", one));
    EXPECT_TRUE(passwordNeedsRehash(one));
}

TEST(PasswordHash, LegacyFormVerifiesAndAlwaysNeedsRehash) {
    const QString legacy = legacyHashPassword("şifre", "tuz");
    EXPECT_EQ(legacy, "d0fa04dd5f575fbe35e279f080106e2ae879aa9cb53cacd51dacb58bd626b981");
    EXPECT_TRUE(verifyPassword("şifre", "tuz", legacy));
    EXPECT_FALSE(verifyPassword("şifre", "tuz2", legacy));
    EXPECT_TRUE(passwordNeedsRehash(legacy));
}

TEST(PasswordHash, SaltsAreFreshUrlSafeAndPadded) {
    const QString a = generateSalt();
    // 16 bytes make 22 base64 characters plus "==", 24 in all.
    EXPECT_EQ(a.size(), 24);
    EXPECT_TRUE(a.endsWith("=="));
    EXPECT_TRUE(QRegularExpression("^[A-Za-z0-9_-]{22}==$").match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(generateSalt(), a);
}

TEST(RecoveryCode, FormatAndAlphabet) {
    // The alphabet leaves out I, L, O, 0 and 1, which leaves 23 letters and 8 digits.
    const QRegularExpression shape("^[ABCDEFGHJKMNPQRSTUVWXYZ2-9]{4}(-[ABCDEFGHJKMNPQRSTUVWXYZ2-9]{4}){3}$");
    QSet<QChar> seen;
    // 200 codes carry 3200 symbols, about 103 for each of the 31 if drawn evenly, so a symbol
    // missing by chance is practically ruled out.
    for (int i = 0; i < 200; ++i) {
        const QString code = generateRecoveryCode();
        ASSERT_EQ(code.size(), 19);
        EXPECT_EQ(code[4], '-');
        EXPECT_EQ(code[9], '-');
        EXPECT_EQ(code[14], '-');
        ASSERT_TRUE(shape.match(code).hasMatch()) << code.toStdString();
        for (QChar c : code) seen.insert(c);
    }
    EXPECT_EQ(seen.size(), 32);  // every symbol of the alphabet shows up, and the dash
}

TEST(RecoveryCode, TypedFormsNormaliseToTheSameCode) {
    const QString code = "ABCD-EFGH-JK23-4567";
    const QString salt = generateSalt();
    const QString stored = hashPassword(normalizeRecoveryCode(code), salt);
    for (const QString typed :
         {"abcd-efgh-jk23-4567", "ABCD EFGH JK23 4567", "abcdefghjk234567", " abcd–efgh.jk23/4567 "}) {
        EXPECT_EQ(normalizeRecoveryCode(typed), "ABCDEFGHJK234567") << typed.toStdString();
        EXPECT_TRUE(verifyPassword(normalizeRecoveryCode(typed), salt, stored));
    }
    // Letters outside ASCII are dropped, while I, O, 0 and 1 stay as typed although no generated
    // code has them: look-alikes are not mapped to each other.
    EXPECT_EQ(normalizeRecoveryCode("şğ-io01"), "IO01");
    EXPECT_FALSE(verifyPassword(normalizeRecoveryCode("ABCD-EFGH-JK23-4561"), salt, stored));
}
