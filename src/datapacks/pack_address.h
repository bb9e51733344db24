#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace davo {

// Addresses of pack files and documents: https, or plain http from the loopback host only.

// The shared address check with https required; its failure becomes a DataPackFormatError with
// the check's message, a DataPackNotConfiguredError when the address names no server.
QUrl checkedPackUrl(const QString& address);
// For RedirectCheck: the refusal text of a redirect target that breaks the rule, else none.
std::optional<QString> refusedPackRedirect(const QUrl& target);

}  // namespace davo
