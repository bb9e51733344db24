/*
 * Keeps one message per form field in a plain list and carries that list in an exception. insert()
 * replaces the message of a known field, so a field occurs once, and keys() and messages() match
 * position by position.
 */
#include "accounts/member_registration.h"

namespace davo {

bool FieldErrors::contains(const QString& field) const {
    for (const auto& [key, message] : entries_)
        if (key == field) return true;
    return false;
}

QString FieldErrors::value(const QString& field) const {
    for (const auto& [key, message] : entries_)
        if (key == field) return message;
    return {};
}

QStringList FieldErrors::keys() const {
    QStringList out;
    for (const auto& [key, message] : entries_) out.append(key);
    return out;
}

QStringList FieldErrors::messages() const {
    QStringList out;
    for (const auto& [key, message] : entries_) out.append(message);
    return out;
}

void FieldErrors::insert(const QString& field, const QString& message) {
    for (auto& entry : entries_)
        if (entry.first == field) {
            entry.second = message;
            return;
        }
    entries_.append({field, message});
}

// The base class is built before errors_, so the messages are joined while the parameter is still
// full; only then is it moved. what() holds them as UTF-8.
MemberRegistrationException::MemberRegistrationException(FieldErrors errors)
    : std::runtime_error(errors.messages().join('\n').toStdString()), errors_(std::move(errors)) {}

QString MemberRegistrationException::text() const {
    return errors_.messages().join('\n');
}

}  // namespace davo
