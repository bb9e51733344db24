#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>

namespace davo {

// A tracking type that groups special days ("Genel", "İlaç" for medicine intake), in
// "be_special_tracking_types" under its id.
struct SpecialTrackingType {
    QString id;
    QString name;
    QDateTime createdAt;

    // Throws RecordFormatError when the id is missing or not a text, or the name is not a text.
    static SpecialTrackingType fromMap(const QVariantMap& map);
    QVariantMap toMap() const;
};

// Keeps nothing between calls; undecodable types are skipped and counted for the data-health
// report; a box that is not open fails with the record store's error.
class SpecialTrackingTypeRepository {
public:
    static inline const QString kBox = QStringLiteral("be_special_tracking_types");

    // Sorted by the name in plain (not Turkish) lower case, by code units.
    QList<SpecialTrackingType> all() const;
    std::optional<SpecialTrackingType> byId(const std::optional<QString>& id) const;
    // The name is trimmed here.
    SpecialTrackingType add(const QString& name) const;
    void update(const SpecialTrackingType& type) const;
    // Special days that name the type keep its id.
    void remove(const QString& id) const;

    // Fills an empty box with "Genel" and "İlaç"; a box emptied by deleting every type gets them
    // back at the next start.
    static void seedDefaultsIfEmpty();
};

}  // namespace davo
