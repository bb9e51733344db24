#pragma once

#include <QDate>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <optional>
#include <stdexcept>
#include <utility>

namespace davo {

// One pharmacy on duty tonight. Its map holds "name", "district", "neighborhood", "address",
// "phone", "note" (texts) and "lat", "lon" (numbers or null).
struct DutyPharmacy {
    QString name;
    QString district;
    QString neighborhood;
    QString address;
    QString phone;  // formatTrPhone
    QString note;   // the source's own remark (area, duty type)
    std::optional<double> lat;
    std::optional<double> lon;

    QVariantMap toMap() const;
    static DutyPharmacy fromMap(const QVariantMap& map);
};

// An answer that is not the list a duty source publishes.
class DutyFormatError : public std::runtime_error {
public:
    DutyFormatError() : std::runtime_error("duty list format") {}
    static QString message() { return QStringLiteral("Beklenen liste gelmedi."); }
};

// A municipality's open-data duty list: where it lies, how its answer reads and which day it is
// for. Providers hold no state.
class DutyProvider {
public:
    virtual ~DutyProvider() = default;
    virtual QString id() const = 0;
    virtual QString province() const = 0;
    virtual QString sourceLabel() const = 0;
    // The full address of the list (the host is a setting).
    virtual QString endpoint() const = 0;
    // The pharmacies in the answer's order; DutyFormatError when the answer is not a list.
    virtual QList<DutyPharmacy> parse(const QJsonValue& answer) const = 0;
    // The local day the list is for, or none; DutyFormatError when the answer is not a list.
    virtual std::optional<QDate> listDate(const QJsonValue& answer) const = 0;
};

// İzmir, then Kayseri: the order of every list of provinces on screen.
const QList<const DutyProvider*>& dutyProviders();
// The provider whose province folds to the same text; none for none, blank or unknown.
const DutyProvider* dutyProviderFor(const std::optional<QString>& province);

// Digits in the layout 0XXX XXX XX XX when there are 11 beginning with 0, or 10; otherwise the
// text trimmed.
QString formatTrPhone(const QString& text);
// Latitude and longitude within Turkey from two raw values, swapped back when the source gave
// them the other way round; none when either does not read or they lie outside the country.
std::optional<std::pair<double, double>> dutyCoords(const QJsonValue& x, const QJsonValue& y);

// The web map search for a pharmacy: by its coordinates when it has them, otherwise by its
// name, address and the province.
QString dutyMapsUri(const DutyPharmacy& pharmacy, const QString& province);
// Name and address, then district and phone when not empty, one per line.
QString dutyCopyText(const DutyPharmacy& pharmacy);
// A "tel:" link of the phone's digits; none when it has no digit.
std::optional<QString> dutyTelLink(const QString& phone);

// The hosts of the web map search and of the e-government gateway, each a setting.
QString dutyMapsBase();
QString eDevletBase();

}  // namespace davo
