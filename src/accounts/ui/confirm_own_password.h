#pragma once

#include <QString>
#include <optional>

#include "accounts/app_user.h"

class QWidget;

namespace davo {

// confirmWithPassword for an account: `user`, else the logged-in one. The password is checked
// like a login (a wrong one counts as a failed attempt; while locked out every try is wrong).
// With nobody to check it answers no at once and no dialog opens.
bool confirmOwnPassword(QWidget* context, const QString& message, const QString& title,
                        const QString& confirmLabel = QStringLiteral("Devam"),
                        const std::optional<AppUser>& user = std::nullopt);

}  // namespace davo
