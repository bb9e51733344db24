/*
 * Stores a binary key as text: write encodes it to Base64, which fits Latin-1, and read decodes
 * it, passing a missing entry on as nullopt.
 */
#include "core/secure_box_key_store.h"

#include "utils/platform/secure_storage.h"

namespace davo {

const QString SecureBoxKeyStore::kEntryName = QStringLiteral("davo_personal_box_key_v1");

std::optional<QByteArray> SecureBoxKeyStore::read() {
    const auto text = SecureStorage::instance().read(kEntryName);
    if (!text) return std::nullopt;
    return QByteArray::fromBase64(text->toLatin1());
}

void SecureBoxKeyStore::write(const QByteArray& key) {
    SecureStorage::instance().write(kEntryName, QString::fromLatin1(key.toBase64()));
}

}  // namespace davo
