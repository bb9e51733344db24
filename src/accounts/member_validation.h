#pragma once

#include <QDate>
#include <QString>
#include <optional>

#include "utils/import_title.h"

namespace davo {

// Whether a typed value is acceptable for an account. Each rule answers none when the value
// passes and otherwise one Turkish message to show unchanged under the field. "Today" comes from
// Clock.

using ValidationMessage = std::optional<QString>;

// The well-known default password that new passwords may not be and that must be changed after a
// login: the setting when the settings box holds a non-empty text there, else the built-in value.
QString defaultAccountPassword();

ValidationMessage validateNewPassword(const QString& password,
                                      const std::optional<QString>& email = std::nullopt);
// A new password against its repetition, compared exactly as typed: none when they are the same,
// else `mismatch` (the screens differ only in the words they use for it).
ValidationMessage passwordRepeatError(const QString& password, const QString& repeat,
                                      const QString& mismatch = QStringLiteral("Şifreler eşleşmiyor."));
ValidationMessage validateLockPin(const std::optional<QString>& value);
ValidationMessage validatePersonName(const QString& value, const QString& label);
ValidationMessage validateRequired(const QString& value, const QString& label, int min = 1);
ValidationMessage validateEmail(const QString& value);
// Trimmed and lower-cased by the general (not the Turkish) rule: the username of a member.
QString normalizeEmail(const QString& value);
ValidationMessage validateBirthDate(const std::optional<QDate>& birthDate);
ValidationMessage validateGraduationDate(const std::optional<QDate>& graduationDate,
                                         const std::optional<QDate>& birthDate);
ValidationMessage validateGln(const QString& value);
// 13 ASCII digits whose last is the GS1 mod-10 check digit of the first twelve.
bool isValidGln(const QString& text);
ValidationMessage validateHintAnswer(const QString& answer);
ValidationMessage validateHint(const QString& hint, const QString& password);

}  // namespace davo
