#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace davo {

enum class MacState { valid, missing, invalid };

// Seals account records with HMAC-SHA256 so that a record changed outside the program, or moved
// under another key, is recognised. The seal sits in the record itself under "_mac":
//   Base64(HMAC(sealKey, "app_users\n" + id + "\n" + canonicalJson(record without "_mac")))
// The seal key is derived from the personal-box key once per run and never stored; without it
// sealing is off and every record counts as untouched.
class RecordMac {
public:
    // Derives and keeps the seal key; returns it.
    static QByteArray init(const QByteArray& personalBoxKey);
    // A copy of the record with a fresh "_mac"; without a seal key the record unchanged.
    static QVariantMap seal(const QString& id, const QVariantMap& record);
    static MacState check(const QString& id, const QVariantMap& record);

    // The seal text of a record; any "_mac" in it is ignored.
    static QString mac(const QString& id, const QVariantMap& record);
    // Compact JSON with every map's members in key order, as the seal covers it.
    static QByteArray canonicalJson(const QVariant& value);

    // For tests: forget the seal key, as in a run without the personal-box key.
    static void reset();
};

}  // namespace davo
