#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// How close an item is to its expiry at a given day.
enum class ExpiryLevel { expired, within30, within90, ok };

// One resolution of the fixed table: the stored key and the label the user sees.
struct ExpiryResolution {
    QString key;
    QString label;
};
// "kullanildi", "iade", "imha" with their labels, in menu order.
const QList<ExpiryResolution>& expiryResolutions();
// The label of a stored key; an unknown key shows as it is.
QString expiryResolutionLabel(const QString& key);

// A product in stock whose expiry month is watched; good until the last day of that month.
struct ExpiryItem {
    QString id;
    QString name;
    QString barcode;
    QString lot;
    int quantity = 1;
    int year = 0;
    int month = 1;
    QString location;
    QString note;
    QDateTime addedAt;
    std::optional<QString> resolution;
    std::optional<QDateTime> resolvedAt;

    // The last day of the expiry month at local midnight.
    QDateTime expiresOn() const;
    // Calendar days from `day` to expiresOn; negative once it has passed.
    qint64 daysLeft(const QDateTime& day) const;
    ExpiryLevel level(const QDateTime& day) const;
    // "03/2026"
    QString monthText() const;

    QVariantMap toMap() const;
    // Throws RecordFormatError for a value that is no item (an id that is no text, a number out of
    // range, a text under a number's key).
    static ExpiryItem fromMap(const QVariantMap& map);
};

// The counters of the active items at a day.
struct ExpiryCounts {
    int expired = 0;
    int items = 0;
    qint64 quantity = 0;
    int within30 = 0;
    int within90 = 0;
    bool operator==(const ExpiryCounts&) const = default;
};

// "SKT 5 gün önce doldu", "SKT bugün doluyor", "12 gün kaldı" or "3 ay kaldı".
QString expiryDaysLeftText(qint64 daysLeft);

// The expiry register in "be_expiry". A closed box reads as empty; writes to it fail.
class ExpiryRepository {
public:
    static inline const QString kBox = QStringLiteral("be_expiry");
    static const QString kClosedMessage;

    // Every readable item in key order; undecodable values are skipped and counted.
    QList<ExpiryItem> all() const;
    // In stock, soonest expiry first.
    QList<ExpiryItem> active() const;
    // Left stock, latest resolution first.
    QList<ExpiryItem> resolved() const;
    ExpiryCounts counts(const QDateTime& day) const;
    // The summary notification's text; none while nothing is expired or within 30 days.
    std::optional<QString> notificationBody(const QDateTime& day) const;
    // The stock list as text, one line per active item.
    QString summaryText(const QDateTime& day) const;

    // A new item, not stored yet.
    ExpiryItem newItem(const QString& name, int year, int month) const;
    void save(const ExpiryItem& item) const;
    // Takes the item out of stock; a reason outside the table is refused (std::invalid_argument).
    // Nothing happens while the box is closed or holds no such id.
    void resolve(const QString& id, const QString& reason) const;
    void remove(const QString& id) const;
};

}  // namespace davo
