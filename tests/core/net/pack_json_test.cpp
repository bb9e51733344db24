#include "core/net/pack_json.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "core/murv_values.h"
#include "core/ordered_record.h"

namespace davo {
namespace {

TEST(PackJsonTest, AcceptsAndRefusesWhatQtsParserDoes) {
    // Qt's own parser is the oracle for what is valid JSON.
    const QList<QByteArray> texts = {
        R"({"a":1})",
        R"( {"a" : [1, -2.5e3, true, false, null, "x\u00e7\n"]} )",
        R"([])",
        R"({})",
        R"("t")",
        R"(0)",
        R"(-0.0)",
        R"({"a":1,})",
        R"([1,])",
        R"({'a':1})",
        R"({"a":01})",
        R"({"a":tru})",
        R"({"a":1} x)",
        R"({"a")",
        R"({"a":"\ud83d\ude00"})",
        R"(nul)",
        R"(-)",
        R"({"a":1e})",
        R"([1 2])",
        "",
    };
    for (const QByteArray& text : texts) {
        SCOPED_TRACE(text.toStdString());
        QJsonParseError error;
        QJsonDocument::fromJson("[" + text + "]", &error);
        const bool qtAccepts = error.error == QJsonParseError::NoError && !text.trimmed().isEmpty();
        EXPECT_EQ(parsePackJson(QString::fromUtf8(text)).has_value(), qtAccepts);
    }
    // Where Qt is looser than the standard, the standard holds.
    for (const char* text : {R"({"a":1.})", R"({"a":.5})", R"({"a":"\x"})", "{\"a\":\"\t\"}"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(parsePackJson(QString::fromUtf8(text)));
    }
}

TEST(PackJsonTest, KeepsMemberOrderNumbersAndTexts) {
    const QVariant v = *parsePackJson(
        uR"({"z":1,"a":{"y":2,"b":3},"m":9007199254740993,"d":1.5,"s":"ç\"ş","n":null,"z":4})");
    const OrderedRecord* r = asOrderedRecord(v);
    ASSERT_NE(r, nullptr);
    QStringList names;
    for (const auto& [k, m] : r->members) names << k;
    EXPECT_EQ(names, (QStringList{"z", "a", "m", "d", "s", "n"}));  // a repeated name keeps its place
    EXPECT_EQ(r->value(u"z").toLongLong(), 4);                      // and takes the last value
    EXPECT_EQ(r->value(u"m").toLongLong(), 9007199254740993LL);     // beyond a double's precision
    EXPECT_EQ(r->value(u"d").toDouble(), 1.5);
    EXPECT_EQ(r->value(u"s").toString(), "ç\"ş");
    EXPECT_EQ(r->value(u"n").typeId(), QMetaType::Nullptr);
    EXPECT_EQ(QString::fromUtf8(writePackJson(v)),
              R"({"z":4,"a":{"y":2,"b":3},"m":9007199254740993,"d":1.5,"s":"ç\"ş","n":null})");

    // Stored, the record keeps the same order; read back it is a plain map.
    const murv::Value stored = toMurvValue(v);
    EXPECT_EQ(stored.asMap().entries().front().first.asString(), "z");
    EXPECT_EQ(fromMurvValue(stored).toMap().value("a").toMap().value("b").toLongLong(), 3);

    EXPECT_FALSE(parsePackJson(QString(600, u'[') + QString(600, u']')));  // nesting is bounded
    EXPECT_TRUE(parsePackJson(QString(100, u'[') + QString(100, u']')));
}

}  // namespace
}  // namespace davo
