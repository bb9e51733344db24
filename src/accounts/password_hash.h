#pragma once

#include <QByteArray>
#include <QString>

namespace davo {

// Hash strings of passwords, recovery codes and reminder answers:
//   current form  "pbkdf2$<iterations>$<64 hex digits>"  PBKDF2-HMAC-SHA256, 32 bytes, salt used as
//                                                       its UTF-8 text (not the decoded bytes)
//   legacy form   <64 hex digits>                        SHA-256 of salt ":" secret; read, never written

inline constexpr int kPasswordIterations = 100000;
inline constexpr int kMaxVerifyIterations = 5000000;

QString hashPassword(const QString& secret, const QString& salt);
// Constant-time comparison; a stored value of any malformed shape simply does not verify.
bool verifyPassword(const QString& secret, const QString& salt, const QString& stored);
// True unless the stored value is a current-form hash with at least the current iteration count.
bool passwordNeedsRehash(const QString& stored);
QString legacyHashPassword(const QString& secret, const QString& salt);
// 24 characters: URL-safe Base64 of 16 random bytes, padded.
QString generateSalt();

// Compares two texts over their whole length without stopping early.
bool constantTimeEquals(const QString& a, const QString& b);

}  // namespace davo
