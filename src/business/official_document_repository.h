#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// An official document, as far as the reminders read it.
struct OfficialDocument {
    QString id;
    QString documentName;
    std::optional<QDateTime> validUntil;
    static OfficialDocument fromMap(const QVariantMap& map);
};

// Reads "be_official_documents"; the register and its screens come with their own module.
class OfficialDocumentRepository {
public:
    static inline const QString kBox = QStringLiteral("be_official_documents");
    // Every record in box order; undecodable records are skipped and counted.
    QList<OfficialDocument> all() const;
};

}  // namespace davo
