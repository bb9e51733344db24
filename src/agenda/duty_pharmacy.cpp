/*
 * Turns the differing JSON answers of the municipal duty lists into one common pharmacy record and
 * builds the texts and links made from it. Each provider supplies an address, a set of field names
 * and its own way of reading the list's day, while parseWith does the cleaning, phone layout and
 * coordinate check for both. The providers hold no state and live as long as the program, so plain
 * pointers to them can be handed round. Fetching and storing are left to the caller, who gets a
 * DutyFormatError when an answer is not a list.
 */
#include "agenda/duty_pharmacy.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <cmath>

#include "core/app_settings.h"
#include "core/net/outside_endpoints.h"
#include "utils/json_text.h"
#include "utils/tr_number.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

// The duty pharmacy screen's outside hosts: the web map search and the e-government gateway.
constexpr char kDutyMapsHost[] = "duty_maps_host";
// This and the constant above are names of settings, not hosts; eDevletBase and dutyMapsBase look
// them up with a default address.
constexpr char kEDevletHost[] = "duty_edevlet_host";

// The elements of a list answer that are objects; anything but a list is a format error.
QList<QJsonObject> listOfMaps(const QJsonValue& answer) {
    // An object or a null throws, while an empty array is a valid answer with no pharmacies. One
    // odd element inside the array is skipped and does not cost the rest.
    if (!answer.isArray()) throw DutyFormatError();
    QList<QJsonObject> out;
    for (const QJsonValue& v : answer.toArray())
        if (v.isObject()) out << v.toObject();
    return out;
}

// A field as the lists show it: white space collapsed to single blanks, trimmed.
QString field(const QJsonObject& m, const char* key) {
    return jsonValueText(m.value(QLatin1String(key))).simplified();
}

// Accepts a coordinate sent as a JSON number or as text; none means the text did not read as a
// decimal.
std::optional<double> number(const QJsonValue& v) {
    if (v.isDouble()) return v.toDouble();
    return readFileDecimal(jsonValueText(v).trimmed());
}

bool within(double v, double low, double high) {
    return v >= low && v <= high;  // NaN fails both
}

// The field names under which one source publishes each value. The providers fill this by position
// and all members have the same type, so a changed order would still compile but mix up the
// fields. parseWith tests only neighborhood for null, so the others have to name a field.
struct Keys {
    const char* name;
    const char* district;
    const char* neighborhood;  // null: the source has none
    const char* address;
    const char* phone;
    const char* note;
    const char* x;
    const char* y;
};

QList<DutyPharmacy> parseWith(const QJsonValue& answer, const Keys& k) {
    QList<DutyPharmacy> out;
    for (const QJsonObject& m : listOfMaps(answer)) {
        DutyPharmacy p;
        p.name = field(m, k.name);
        // An entry without a name is dropped; the other fields may be empty.
        if (p.name.isEmpty()) continue;
        p.district = field(m, k.district);
        if (k.neighborhood) p.neighborhood = field(m, k.neighborhood);
        p.address = field(m, k.address);
        // The phone gets its layout here, before the record is stored, so a stored list needs no
        // second pass.
        p.phone = formatTrPhone(field(m, k.phone));
        p.note = field(m, k.note);
        // Latitude and longitude are set together or not at all, so a pair that does not read
        // leaves the pharmacy in the list without a position.
        if (const auto c = dutyCoords(m.value(QLatin1String(k.x)), m.value(QLatin1String(k.y)))) {
            p.lat = c->first;
            p.lon = c->second;
        }
        out << p;
    }
    return out;
}

class IzmirDutyProvider : public DutyProvider {
public:
    // The id picks the base address in endpoint and also serves the service as storage key and
    // saved providerId. With another id, a list already stored would no longer be found.
    QString id() const override { return QStringLiteral("izmir"); }
    QString province() const override { return QStringLiteral("İzmir"); }
    QString sourceLabel() const override { return QStringLiteral("İzmir Büyükşehir Belediyesi Açık Veri"); }
    QString endpoint() const override {
        return OutsideEndpoints::probeBase(id()) + QStringLiteral("/api/ibb/nobetcieczaneler");
    }
    QList<DutyPharmacy> parse(const QJsonValue& answer) const override {
        // The null leaves the neighbourhood empty. The X and Y values may come in either order,
        // since dutyCoords sorts them out.
        return parseWith(
            answer, {"Adi", "Bolge", nullptr, "Adres", "Telefon", "BolgeAciklama", "LokasyonX", "LokasyonY"});
    }
    // The first element with a valid "Tarih" decides for the whole list. The day is taken as the
    // text states it, without converting an offset to local time.
    std::optional<QDate> listDate(const QJsonValue& answer) const override {
        for (const QJsonObject& m : listOfMaps(answer)) {
            const QDateTime dt =
                QDateTime::fromString(jsonValueText(m.value(QLatin1String("Tarih"))), Qt::ISODateWithMs);
            if (dt.isValid()) return dt.date();
        }
        return std::nullopt;
    }
};

class KayseriDutyProvider : public DutyProvider {
public:
    QString id() const override { return QStringLiteral("kayseri"); }
    QString province() const override { return QStringLiteral("Kayseri"); }
    QString sourceLabel() const override { return QStringLiteral("Kayseri Büyükşehir Belediyesi Açık Veri"); }
    QString endpoint() const override {
        return OutsideEndpoints::probeBase(id()) + QStringLiteral("/api/kbb/eczane");
    }
    QList<DutyPharmacy> parse(const QJsonValue& answer) const override {
        return parseWith(answer, {"name", "district", "neighborhood", "address", "phone", "watchType",
                                  "latitude", "longitude"});
    }
    // "watchDate" is day.month.year.
    std::optional<QDate> listDate(const QJsonValue& answer) const override {
        // The first element with a readable day decides. "7.3.2030" and "07.03.2030" both give day
        // 7, month 3, as toInt reads base ten. Anything after the year, such as a time, makes that
        // number fail, and the next element is tried.
        for (const QJsonObject& m : listOfMaps(answer)) {
            const QStringList parts =
                jsonValueText(m.value(QLatin1String("watchDate"))).split(QLatin1Char('.'));
            if (parts.size() != 3) continue;
            bool okDay = false, okMonth = false, okYear = false;
            const int day = parts[0].toInt(&okDay);
            const int month = parts[1].toInt(&okMonth);
            const int year = parts[2].toInt(&okYear);
            if (!okDay || !okMonth || !okYear) continue;
            const QDate date(year, month, day);
            // A day that does not exist in that month names no day.
            if (date.isValid()) return date;
        }
        return std::nullopt;
    }
};

}  // namespace

QVariantMap DutyPharmacy::toMap() const {
    // An unknown coordinate is written as null, not 0, because 0 would read back as a real
    // position.
    auto num = [](const std::optional<double>& v) { return v ? QVariant(*v) : QVariant::fromValue(nullptr); };
    return {{QStringLiteral("name"), name},
            {QStringLiteral("district"), district},
            {QStringLiteral("neighborhood"), neighborhood},
            {QStringLiteral("address"), address},
            {QStringLiteral("phone"), phone},
            {QStringLiteral("note"), note},
            {QStringLiteral("lat"), num(lat)},
            {QStringLiteral("lon"), num(lon)}};
}

DutyPharmacy DutyPharmacy::fromMap(const QVariantMap& map) {
    // A missing key and a null both give an empty text.
    auto text = [&map](const char* key) {
        const QVariant v = map.value(QLatin1String(key));
        return v.isNull() ? QString() : v.toString();
    };
    // Only numeric types count; a text such as "38.4" gives none. The integer cases matter because
    // a whole coordinate, saved to JSON as 39, can come back as an integer.
    auto num = [&map](const char* key) -> std::optional<double> {
        const QVariant v = map.value(QLatin1String(key));
        switch (v.typeId()) {
            case QMetaType::Double:
            case QMetaType::Float:
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
                return v.toDouble();
            default:
                return std::nullopt;
        }
    };
    DutyPharmacy p;
    p.name = text("name");
    p.district = text("district");
    p.neighborhood = text("neighborhood");
    p.address = text("address");
    p.phone = text("phone");
    p.note = text("note");
    p.lat = num("lat");
    p.lon = num("lon");
    return p;
}

// The list holds pointers to function statics that are built before it. Callers never own or
// delete them.
const QList<const DutyProvider*>& dutyProviders() {
    static const IzmirDutyProvider izmir;
    static const KayseriDutyProvider kayseri;
    static const QList<const DutyProvider*> list{&izmir, &kayseri};
    return list;
}

const DutyProvider* dutyProviderFor(const std::optional<QString>& province) {
    if (!province || province->trimmed().isEmpty()) return nullptr;
    const QString key = foldSearch(*province);
    for (const DutyProvider* p : dutyProviders())
        if (foldSearch(p->province()) == key) return p;
    return nullptr;
}

// Example: "(0232) 000 00 00" has 11 digits with a leading 0 and becomes "0232 000 00 00";
// "2320000000" has 10 and gets the 0 added, with the same result. "+90 232 000 00 00" has 12
// digits and stays as written. Formatting a formatted number again changes nothing.
QString formatTrPhone(const QString& text) {
    QString d;
    for (QChar c : text)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) d += c;
    if (d.size() == 11 && d.startsWith(QLatin1Char('0')))
        return d.mid(0, 4) + ' ' + d.mid(4, 3) + ' ' + d.mid(7, 2) + ' ' + d.mid(9, 2);
    if (d.size() == 10) return '0' + d.mid(0, 3) + ' ' + d.mid(3, 3) + ' ' + d.mid(6, 2) + ' ' + d.mid(8, 2);
    return text.trimmed();
}

// The order of the tests matters because the ranges overlap. For 38.7 and 35.5 both readings fit,
// and the first test keeps the latitude-first order as given.
std::optional<std::pair<double, double>> dutyCoords(const QJsonValue& x, const QJsonValue& y) {
    const std::optional<double> a = number(x);
    const std::optional<double> b = number(y);
    if (!a || !b) return std::nullopt;
    // Turkey lies between 35 and 43 degrees north and 25 and 45 degrees east.
    if (within(*a, 35, 43) && within(*b, 25, 45)) return std::make_pair(*a, *b);
    // Example: 27.14 and 38.42 fail the test above, as 27.14 is no latitude here; swapped they fit
    // and come back as 38.42, 27.14.
    if (within(*b, 35, 43) && within(*a, 25, 45)) return std::make_pair(*b, *a);
    return std::nullopt;
}

QString dutyMapsUri(const DutyPharmacy& p, const QString& province) {
    // QString::number writes a decimal point whatever the locale, and the shortest form still
    // reads back as the same double. Both coordinates are needed; with one missing the text search
    // is used.
    const QString query =
        p.lat && p.lon ? QString::number(*p.lat, 'g', QLocale::FloatingPointShortest) + QLatin1Char(',') +
                             QString::number(*p.lon, 'g', QLocale::FloatingPointShortest)
                       : p.name + QLatin1Char(' ') + p.address + QLatin1Char(' ') + province;
    return dutyMapsBase() + QStringLiteral("/maps/search/?api=1&query=") +
           QString::fromLatin1(QUrl::toPercentEncoding(query));
}

QString dutyCopyText(const DutyPharmacy& p) {
    QStringList lines{p.name, p.address};
    if (!p.district.isEmpty()) lines << p.district;
    if (!p.phone.isEmpty()) lines << p.phone;
    return lines.join(QLatin1Char('\n'));
}

// Everything but digits is dropped, "+" included: "0232 000 00 00" gives "tel:02320000000".
std::optional<QString> dutyTelLink(const QString& phone) {
    QString digits;
    for (QChar c : phone)
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) digits += c;
    if (digits.isEmpty()) return std::nullopt;
    return QStringLiteral("tel:") + digits;
}

// Trailing slashes are cut because dutyMapsUri appends a path that begins with one.
QString dutyMapsBase() {
    QString base = settingText(kDutyMapsHost, QStringLiteral("https://www.google.com")).trimmed();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base;
}

// Cut in the same way as dutyMapsBase, so a path beginning with "/" can follow.
QString eDevletBase() {
    QString base = settingText(kEDevletHost, QStringLiteral("https://www.turkiye.gov.tr")).trimmed();
    while (base.endsWith(QLatin1Char('/'))) base.chop(1);
    return base;
}

}  // namespace davo
