/*
 * Checks the text made from JSON values of each kind, nested arrays and objects included.
 */
#include "utils/json_text.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace davo;

namespace {

QJsonValue parsed(const char* json) {
    // QJsonDocument takes just an array or object at the top, so a bare value is wrapped in
    // brackets and taken out again.
    return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

}  // namespace

// Every value from outside becomes text by one rule, whole numbers keeping their digits up to 2^53.
TEST(JsonValueText, OneRuleForEveryKindOfValue) {
    // A null is empty by itself but written as null inside an array or object. Object keys come
    // out sorted, so detail stands before message. 9007199254740991 is 2^53 - 1 and keeps its
    // digits, while 1e16 lies beyond and gets an exponent.
    const std::pair<const char*, const char*> cases[] = {
        {"null", ""},
        {R"("Eczane Şifa")", "Eczane Şifa"},
        {"true", "true"},
        {"false", "false"},
        {"42", "42"},
        {"-7", "-7"},
        {"1234567890123", "1234567890123"},
        {"9007199254740991", "9007199254740991"},
        {"1e16", "1e+16"},
        {"-2.5e-7", "-2.5e-07"},
        {"0.1", "0.1"},
        {"2.5", "2.5"},
        {"1e20", "1e+20"},
        {R"([1, "a", null])", "[1, a, null]"},
        {R"({"code": 5, "message": "yok", "detail": null})", "{code: 5, detail: null, message: yok}"},
    };
    for (const auto& [json, text] : cases)
        EXPECT_EQ(jsonValueText(parsed(json)), QString::fromUtf8(text)) << json;
    // A key that isn't there gives an undefined value, which is not the same as null but becomes
    // empty text too.
    EXPECT_EQ(jsonValueText(QJsonObject().value("missing")), "");
}
