#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace davo {

// One entry of a syndication feed (RSS 2.0, RSS 1.0 or Atom).
struct FeedEntry {
    QString title;                  // cleaned, never empty
    QString link;                   // normalised http(s) address, never empty
    QString source;                 // cleaned source element, may be empty
    std::optional<QDateTime> date;  // UTC
};

// A feed that is not well-formed XML.
class FeedFormatError : public std::runtime_error {
public:
    explicit FeedFormatError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    QString message() const { return message_; }

private:
    QString message_;
};

inline const QString kFeedNotXmlMessage = QStringLiteral("Akış geçerli XML değil.");

// The entries in document order; entries without a usable title or link are skipped. Text that
// is not well-formed XML throws FeedFormatError. Prefixes are not resolved (an element counts by
// the part of its name after the first ":"), a DOCTYPE is dropped unread, so no entity of a
// feed is ever expanded and nothing outside is fetched; undeclared entities stay literal text.
QList<FeedEntry> parseFeed(const QString& text);

// The UTC instant of a feed date (an ISO-8601 date or date-time, or a mail date such as
// "Mon, 02 Sep 2024 14:05:00 +0300"); none when it cannot be read.
std::optional<QDateTime> parseFeedDate(const QString& text);

// Mark-up removed, entities decoded, white space collapsed. A decimal reference that names no
// Unicode scalar value becomes U+FFFD.
QString cleanFeedText(const QString& text);

}  // namespace davo
