#pragma once

#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace davo {

// "Silinsin mi?": the label in double quotes, " kalıcı olarak silinecek." and the extra note.
// True only when the user chose "Sil"; closing the dialog any other way answers no.
bool showDeleteConfirm(QWidget* context, const QString& label,
                       const std::optional<QString>& extra = std::nullopt,
                       const QString& title = QStringLiteral("Silinsin mi?"));

// Checks a typed password; true when it is right. The check itself counts failed attempts.
using PasswordCheck = std::function<bool(const QString& password)>;

// Asks for the current password ("Mevcut şifre") under `message` until the check accepts it
// (answer true) or the user gives up (false). A wrong password shows "Şifre hatalı." and keeps
// the dialog open. Without a check (nobody to check against) it answers false and shows nothing.
bool confirmWithPassword(QWidget* context, const QString& message, const QString& title,
                         const PasswordCheck& check, const QString& confirmLabel = QStringLiteral("Devam"));

}  // namespace davo
