/*
 * Puts pack addresses through one parser that requires https and reports a failure as an exception
 * or as a text.
 */
#include "datapacks/pack_address.h"

#include "core/net/http_fetch.h"
#include "datapacks/data_pack_errors.h"

namespace davo {

QUrl checkedPackUrl(const QString& address) {
    // Tested first, so an unset server is told apart from a malformed address.
    if (!hasServerAddress(address)) throw DataPackNotConfiguredError();
    try {
        return parseHttpUri(address, true);
    } catch (const HttpFetchException& e) {
        throw DataPackFormatError(e.message());
    }
}

std::optional<QString> refusedPackRedirect(const QUrl& target) {
    try {
        parseHttpUri(target.toString(), true);
        return std::nullopt;
    } catch (const HttpFetchException& e) {
        return e.message();
    }
}

}  // namespace davo
