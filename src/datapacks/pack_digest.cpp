/*
 * Digests bytes held in memory in one step and reports a hashing failure as a pack error.
 */
#include "datapacks/pack_digest.h"

#include <stdexcept>

#include "datapacks/data_pack_errors.h"
#include "utils/sha256_hash.h"

namespace davo {

QString dataPackSha256(const QByteArray& bytes) {
    try {
        Sha256Hash hash;
        hash.add(bytes);
        // toHex() writes lower case, which comparisons with recorded digests rely on.
        return QString::fromLatin1(hash.result().toHex());
    } catch (const std::runtime_error& e) {
        throw DataPackDecodeError(QString::fromUtf8(e.what()));
    }
}

}  // namespace davo
