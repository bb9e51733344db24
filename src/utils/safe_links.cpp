/*
 * Decides which link texts may leave the program and hands the accepted ones to the system.
 * openExternal asks safeExternalUri, which tries safeHttpLink first and falls back to the strict
 * contact check only when the caller allows contacts. A refusal travels back as an empty optional
 * and ends as false.
 */
#include "utils/safe_links.h"

#include <QRegularExpression>
#include <exception>

#include "utils/platform/link_opener.h"

namespace davo {

namespace {

const QRegularExpression& telPath() {
    // The \z matches only at the very end, where $ would also accept a trailing newline. With 3 to
    // 20 digits required, "+112" passes and "12" does not.
    static const QRegularExpression re(QStringLiteral("^\\+?[0-9]{3,20}\\z"));
    return re;
}

const QRegularExpression& mailPath() {
    static const QRegularExpression re(
        QStringLiteral("^[A-Za-z0-9._%+\\-]+@[A-Za-z0-9\\-]+(\\.[A-Za-z0-9\\-]+)*\\.[A-Za-z]{2,}\\z"));
    return re;
}

bool isStrictContact(const QUrl& url) {
    // An address with "?subject=" added is refused here, before its path is looked at.
    if (!url.isValid() || !url.authority().isEmpty() || url.hasQuery() || url.hasFragment()) return false;
    // The encoded path, so that an encoded blank or separator can never pass as a digit or letter.
    const QString path = url.path(QUrl::FullyEncoded);
    if (url.scheme() == QLatin1String("tel")) return telPath().match(path).hasMatch();
    if (url.scheme() == QLatin1String("mailto")) return mailPath().match(path).hasMatch();
    return false;
}

}  // namespace

std::optional<QString> safeHttpLink(const std::optional<QString>& text) {
    const QString trimmed = text.value_or(QString()).trimmed();
    if (trimmed.isEmpty()) return std::nullopt;
    const QUrl url(trimmed, QUrl::TolerantMode);
    if (!url.isValid()) return std::nullopt;
    const QString scheme = url.scheme();
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
    if (url.host().isEmpty()) return std::nullopt;
    return url.toString(QUrl::FullyEncoded);
}

std::optional<QUrl> safeExternalUri(const QString& text, bool allowContact) {
    if (const std::optional<QString> web = safeHttpLink(text)) return QUrl(*web);
    if (!allowContact) return std::nullopt;
    const QUrl url(text.trimmed(), QUrl::TolerantMode);
    if (!isStrictContact(url)) return std::nullopt;
    return url;
}

bool openExternal(const QString& text, bool allowContact) {
    const std::optional<QUrl> url = safeExternalUri(text, allowContact);
    if (!url) return false;
    // An opener that throws counts as a link that did not open, so callers need only check the
    // result.
    try {
        return LinkOpener::instance().openUrl(*url);
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace davo
