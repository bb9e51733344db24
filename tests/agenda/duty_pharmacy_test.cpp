/*
 * Checks, without any network, which provinces have a duty-list provider and how each provider
 * turns its JSON answer into pharmacies and a day. The same whole answer is handed to parse() for
 * the pharmacies and to listDate() for the day, so each has to cope with damaged entries by
 * itself. Coordinates, phone numbers and the map form of a pharmacy are also tested on their own.
 */
#include "agenda/duty_pharmacy.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "support/davo_test.h"

namespace davo {
namespace {

using DutyProvidersTest = DavoTest;

// Text that is not a JSON array, or has a typing error, comes back as an empty array and not as a
// failure, so a broken literal shows up as an empty list in the test.
QJsonValue json(const char* text) {
    return QJsonDocument::fromJson(QByteArray(text)).array();
}

TEST_F(DutyProvidersTest, ProviderForProvince) {
    // The order of the providers is part of what is tested: İzmir first, Kayseri second.
    const DutyProvider* izmir = dutyProviders()[0];
    EXPECT_EQ(izmir->id(), "izmir");
    EXPECT_EQ(dutyProviders()[1]->province(), "Kayseri");
    // Compares pointers: the lookup has to return the very object in the list. "IZMIR" with a
    // dotless capital is accepted too, although Turkish lower-casing would turn it into "ızmir".
    EXPECT_EQ(dutyProviderFor(QString("izmir")), izmir);
    EXPECT_EQ(dutyProviderFor(QString("IZMIR")), izmir);
    EXPECT_EQ(dutyProviderFor(QString("  İzmir ")), izmir);
    EXPECT_EQ(dutyProviderFor(QString("kayseri")), dutyProviders()[1]);
    for (const std::optional<QString>& none : {std::optional<QString>("Ankara"), std::optional<QString>(""),
                                               std::optional<QString>("   "), std::optional<QString>()})
        EXPECT_EQ(dutyProviderFor(none), nullptr);
}

TEST_F(DutyProvidersTest, CoordinatesReadAsNumbersOrTextsAndAreSwappedBack) {
    // The result is latitude first, whatever the source calls x and y. 27.14 cannot be a latitude
    // in Turkey while 38.42 can, so that pair is turned round; 38.72 with 35.48 already fits and
    // stays. A pair that fits neither way gives nothing.
    const struct {
        QJsonValue x, y;
        std::optional<std::pair<double, double>> expected;
    } cases[] = {
        {27.14, 38.42, std::make_pair(38.42, 27.14)},        // swapped by the source
        {"27.14", " 38.42 ", std::make_pair(38.42, 27.14)},  // as texts
        {38.72, 35.48, std::make_pair(38.72, 35.48)},        // already latitude first
        {0, 0, std::nullopt},
        {QJsonValue(), 38.42, std::nullopt},
        {27.14, QJsonValue::Undefined, std::nullopt},
        {"27,14", "38,42", std::nullopt},  // decimal comma does not read
        {"nan", 38.0, std::nullopt},
        {43.0, 45.0, std::make_pair(43.0, 45.0)},  // bounds included
        {48.85, 2.35, std::nullopt},               // outside Turkey
    };
    for (const auto& c : cases) {
        const auto got = dutyCoords(c.x, c.y);
        // Stops the test on a mismatch, so that expected surely holds a value when it is
        // dereferenced below.
        ASSERT_EQ(got.has_value(), c.expected.has_value()) << c.x.toVariant().toString().toStdString();
        if (got) {
            EXPECT_DOUBLE_EQ(got->first, c.expected->first);
            EXPECT_DOUBLE_EQ(got->second, c.expected->second);
        }
    }
}

TEST_F(DutyProvidersTest, PhoneLayouts) {
    // Ten digits, or eleven that start with 0, are laid out as 4-3-2-2 with the leading 0 added
    // where needed. Other lengths and forms, such as +90 or eleven digits starting with 1, are
    // only trimmed.
    const struct {
        QString in, out;
    } cases[] = {
        {"(0232) 421 55 66", "0232 421 55 66"},
        {"2324215566", "0232 421 55 66"},
        {"0-352-222-33-44", "0352 222 33 44"},
        {" 4215566 ", "4215566"},
        {"12324215566", "12324215566"},
        {" +90 232 421 55 66 ", "+90 232 421 55 66"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(formatTrPhone(c.in), c.out) << c.in.toStdString();
}

TEST_F(DutyProvidersTest, IzmirListReadsItsFieldsAndDay) {
    const DutyProvider* izmir = dutyProviderFor(QString("İzmir"));
    const QJsonValue answer = json(R"([
      "bozuk",
      {"Adi":"   ","Bolge":"Konak"},
      {"Adi":" Deniz   Eczanesi ","Bolge":"Konak","Adres":"Cumhuriyet\n Blv. 10","Telefon":"(0232) 421 55 66",
       "BolgeAciklama":"Alsancak","LokasyonX":27.14,"LokasyonY":38.42,"Tarih":"2024-03-05T00:00:00"},
      {"Adi":"Ege Eczanesi","Bolge":null,"Telefon":2324215567,"LokasyonX":"0","LokasyonY":"0"}
    ])");
    const QList<DutyPharmacy> list = izmir->parse(answer);
    // Four entries go in: the bare text and the one with a blank name are dropped without spoiling
    // the rest.
    ASSERT_EQ(list.size(), 2);
    // Runs of white space inside a value shrink to one space, as does the line break in the
    // address below.
    EXPECT_EQ(list[0].name, "Deniz Eczanesi");
    EXPECT_EQ(list[0].address, "Cumhuriyet Blv. 10");
    EXPECT_EQ(list[0].phone, "0232 421 55 66");
    EXPECT_EQ(list[0].note, "Alsancak");
    EXPECT_EQ(list[0].neighborhood, "");
    // This source puts the longitude in LokasyonX, so the pair comes out turned round.
    EXPECT_DOUBLE_EQ(*list[0].lat, 38.42);
    EXPECT_DOUBLE_EQ(*list[0].lon, 27.14);
    EXPECT_EQ(list[1].district, "");
    EXPECT_EQ(list[1].phone, "0232 421 55 67");  // a number keeps its digits
    // "0" and "0" mean no position, and neither half is kept.
    EXPECT_FALSE(list[1].lat || list[1].lon);
    // The day is found although the first two entries carry none.
    EXPECT_EQ(izmir->listDate(answer), QDate(2024, 3, 5));
    // The dotted form is not read for İzmir; Kayseri is the one that uses it.
    EXPECT_EQ(izmir->listDate(json(R"([{"Tarih":"05.03.2024"}])")), std::nullopt);

    const DutyPharmacy back = DutyPharmacy::fromMap(list[0].toMap());
    EXPECT_EQ(back.toMap(), list[0].toMap());
    // Pins the stored shape: a key added to toMap() has to be counted here.
    EXPECT_EQ(list[0].toMap().keys().size(), 8);
}

TEST_F(DutyProvidersTest, KayseriDayIsDayMonthYear) {
    const DutyProvider* kayseri = dutyProviderFor(QString("Kayseri"));
    // An ISO date is passed over here and the search goes on: in the second case the day comes
    // from the next entry, which does not even have a name.
    const struct {
        const char* answer;
        std::optional<QDate> day;
    } cases[] = {
        {R"([{"name":"A","watchDate":"05.03.2024"}])", QDate(2024, 3, 5)},
        {R"([{"name":"A","watchDate":"2024-03-05"},{"watchDate":"06.03.2024"}])", QDate(2024, 3, 6)},
        {R"([{"name":"A","watchDate":"2024-03-05"}])", std::nullopt},
        {R"([{"watchDate":"5.3"}])", std::nullopt},
        {R"([])", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(kayseri->listDate(json(c.answer)), c.day) << c.answer;

    const QList<DutyPharmacy> list = kayseri->parse(json(
        R"([{"name":"Erciyes","district":"Melikgazi","neighborhood":"Alpaslan","address":"Sivas Cd.",
             "phone":"3522223344","watchType":"Gece","latitude":38.72,"longitude":35.48}])"));
    ASSERT_EQ(list.size(), 1);
    EXPECT_EQ(list[0].neighborhood, "Alpaslan");
    EXPECT_EQ(list[0].note, "Gece");
    EXPECT_EQ(list[0].phone, "0352 222 33 44");
    EXPECT_DOUBLE_EQ(*list[0].lat, 38.72);
}

TEST_F(DutyProvidersTest, AnswerThatIsNotAListIsAFormatError) {
    for (const DutyProvider* p : dutyProviders()) {
        // A list wrapped in an object is not unwrapped; it counts as a format error for each
        // provider.
        EXPECT_THROW(p->parse(QJsonObject{{"data", QJsonArray()}}), DutyFormatError);
        EXPECT_THROW(p->listDate(QJsonValue("metin")), DutyFormatError);
    }
    EXPECT_EQ(DutyFormatError::message(), "Beklenen liste gelmedi.");
}

TEST_F(DutyProvidersTest, StoredPharmacyReadsNullsAsEmpty) {
    // Qt turns a JSON null into a variant holding nullptr, so a stored null has to read as empty
    // text. Latitude and longitude are read separately: 38 is taken as a number, while the text
    // "27" is refused, unlike in dutyCoords().
    const DutyPharmacy p = DutyPharmacy::fromMap(
        {{"name", "A"}, {"district", QVariant::fromValue(nullptr)}, {"lat", 38}, {"lon", "27"}});
    EXPECT_EQ(p.district, "");
    EXPECT_EQ(p.address, "");
    EXPECT_DOUBLE_EQ(*p.lat, 38.0);
    EXPECT_FALSE(p.lon);  // a text is not a number here
}

}  // namespace
}  // namespace davo
