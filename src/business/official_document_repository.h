#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

#include "core/register_record.h"

namespace davo {

// An official document of the pharmacy (licence, certificates, contracts), valid until a date or
// without limit.
struct OfficialDocument {
    QString id;
    QString documentName;
    std::optional<QString> issuingAuthority;
    std::optional<QDateTime> validUntil;
    std::optional<QString> note;
    AttachmentRef attachment;
    QDateTime createdAt;

    QString reminderId() const { return QStringLiteral("belge_") + id; }
    // The authority (when given) and "Geçerlilik: <date>" or "Süresiz / tarih girilmedi", joined
    // by " · ".
    QString subtitle() const;

    QVariantMap toMap() const;
    static OfficialDocument fromMap(const QVariantMap& map);
};

// The documents of "be_official_documents".
class OfficialDocumentRepository {
public:
    static inline const QString kBox = QStringLiteral("be_official_documents");
    // Dated documents first, soonest first, then the undated by name; undecodable records are
    // skipped and counted.
    QList<OfficialDocument> all() const;
    OfficialDocument add(const QString& documentName, const std::optional<QString>& issuingAuthority,
                         const std::optional<QDateTime>& validUntil, const std::optional<QString>& note,
                         const AttachmentRef& attachment) const;
    void update(const OfficialDocument& document) const;
    void remove(const QString& id) const;
};

}  // namespace davo
