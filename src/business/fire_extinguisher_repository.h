#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "core/register_record.h"

namespace davo {

// A fire extinguisher of the pharmacy, in "be_fire_extinguishers". The expiry date is stored as
// entered; nothing derives it from the fill date once the form saved.
struct FireExtinguisher {
    QString id;
    QString location;
    QString companyContact;
    QDateTime lastFillDate;
    QDateTime expiryDate;
    AttachmentRef attachment;
    QDateTime createdAt;

    QString reminderId() const { return QStringLiteral("yangin_") + id; }

    QVariantMap toMap() const;
    // Throws RecordFormatError for a map without a text id or with a value of the wrong kind.
    static FireExtinguisher fromMap(const QVariantMap& map);
};

// The expiry a new form proposes for a fill on `fill`: the same month and day a year later, a day
// that month lacks carrying into the next month (29 February 2024 gives 1 March 2025).
QDate proposedExtinguisherExpiry(const QDate& fill);

// The extinguishers of "be_fire_extinguishers"; every call reads the box anew.
class FireExtinguisherRepository {
public:
    static inline const QString kBox = QStringLiteral("be_fire_extinguishers");

    // Every readable record, the one that runs out first first; undecodable records are skipped
    // and counted.
    QList<FireExtinguisher> all() const;
    // Location and company contact are stored trimmed.
    FireExtinguisher add(const QString& location, const QString& companyContact,
                         const QDateTime& lastFillDate, const QDateTime& expiryDate,
                         const AttachmentRef& attachment) const;
    void update(const FireExtinguisher& extinguisher) const;
    void remove(const QString& id) const;
};

}  // namespace davo
