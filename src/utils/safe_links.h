#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace davo {

// Links read from content, feeds and outside data are opened only after these checks.

// The normalised text of a plain http(s) link with a host (scheme and host in lower case), or
// none. Surrounding white space is ignored; none counts as empty.
std::optional<QString> safeHttpLink(const std::optional<QString>& text);

// An http(s) link as above; with `allowContact` also a strict "tel:" number or a "mailto:" with
// exactly one address and nothing else (no authority, query or fragment).
std::optional<QUrl> safeExternalUri(const QString& text, bool allowContact);

// Hands a checked link to the system through the link opener. False when the link is refused,
// the system declines it or the launch fails; shows nothing itself.
bool openExternal(const QString& text, bool allowContact = false);

}  // namespace davo
