#include "business/expiry_repository.h"

namespace davo {

std::optional<QString> ExpiryRepository::notificationBody(const QDateTime&) const {
    return std::nullopt;
}

}  // namespace davo
