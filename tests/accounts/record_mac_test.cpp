/*
 * Pins the canonical JSON of a record byte for byte, and the HMAC seal computed over it. seal
 * stores the MAC under "_mac", and check computes it again from the other entries and the record's
 * key, so a change in the JSON text would invalidate seals already stored. The key is shared state
 * behind static calls: the fixture sets it before each test and removes it afterwards, and the
 * last test runs without one.
 */
#include "accounts/record_mac.h"

#include <gtest/gtest.h>

#include <cmath>

#include "support/davo_test.h"

using namespace davo;

namespace {
QByteArray boxKey() {
    QByteArray key;
    for (int i = 0; i < 32; ++i) key.append(static_cast<char>(i));
    return key;
}

// One record with the value kinds that are easy to get wrong: int beside whole double, a null,
// control characters and nested maps. The reference MAC below depends on every entry, so editing
// one means computing that value anew.
QVariantMap account() {
    return {{"username", "ayşe"},
            {"failedLogins", 0},
            {"ratio", 1.5},
            {"whole", 2.0},
            {"big", 1e21},
            {"active", true},
            {"note", QVariant()},
            {"ctl", QString("a\"b\\c\x01\t\n")},
            {"profile",
             QVariantMap{{"b", 1}, {"a", "x"}, {"list", QVariantList{3, QVariantMap{{"z", 1}, {"y", 2}}}}}}};
}

class RecordMacTest : public DavoTest {
protected:
    void SetUp() override {
        DavoTest::SetUp();
        RecordMac::init(boxKey());
    }
    // The key would otherwise outlive the fixture and switch sealing on for tests that expect
    // none.
    void TearDown() override {
        RecordMac::reset();
        DavoTest::TearDown();
    }
};
}  // namespace

TEST_F(RecordMacTest, CanonicalJsonAndSealMatchReference) {
    // Keys are sorted at each depth, and number types stay apart: the int 0 prints as 0, the
    // double 2.0 as 2.0.
    EXPECT_EQ(QString::fromUtf8(RecordMac::canonicalJson(account())),
              "{\"active\":true,\"big\":1e+21,\"ctl\":\"a\\\"b\\\\c\\u0001\\t\\n\",\"failedLogins\":0,"
              "\"note\":null,"
              "\"profile\":{\"a\":\"x\",\"b\":1,\"list\":[3,{\"y\":2,\"z\":1}]},\"ratio\":1.5,\"username\":"
              "\"ayşe\","
              "\"whole\":2.0}");
    // HMAC over "app_users\nu1\n" and that JSON, computed independently.
    EXPECT_EQ(RecordMac::mac("u1", account()), "xwDtYlg/yWCEYvrXiGQ4sxZu1y1ofdSDDHpq9FVObTo=");
    EXPECT_EQ(RecordMac::init(boxKey()).toHex(),
              "e820beaf456b88f23316855e78d17305cf052da4dbdcd6616af9bc1e6ca483e7");
}

TEST_F(RecordMacTest, NumbersAndOddTextsInCanonicalForm) {
    struct Case {
        QVariant value;
        const char* json;
    };
    // Doubles print plainly at 1.5e-6 and 1.2e20 but with an exponent at 1e-7 and 1e21.
    // 9007199254740993 is 2^53 + 1, which a detour through double would turn into ...992. A lone
    // surrogate has no UTF-8 form and is escaped, and bytes count as unsigned, so \xff gives 255.
    const Case cases[] = {{0.1, "0.1"},
                          {-2.0, "-2.0"},
                          {1e-7, "1e-7"},
                          {1.5e-6, "0.0000015"},
                          {123456789012345680000.0, "123456789012345680000.0"},
                          {-0.0, "-0.0"},
                          {std::nan(""), "\"NaN\""},
                          {qint64(9007199254740993), "9007199254740993"},
                          {QString(QChar(0xD800)), "\"\\ud800\""},
                          {QString::fromUtf8("🙂\x7f"), "\"🙂\x7f\""},
                          {QString("\b\f\r\x1f"), "\"\\b\\f\\r\\u001f\""},
                          {QByteArray("\x01\xff", 2), "[1,255]"},
                          {QStringList{"b", "a"}, "[\"b\",\"a\"]"},
                          {QVariantHash{{"b", 1}, {"a", 2}}, "{\"a\":2,\"b\":1}"}};
    for (const auto& c : cases) EXPECT_EQ(RecordMac::canonicalJson(c.value), QByteArray(c.json)) << c.json;
}

TEST_F(RecordMacTest, ValidMissingAndInvalidStates) {
    const QVariantMap sealed = RecordMac::seal("u1", account());
    EXPECT_EQ(RecordMac::check("u1", sealed), MacState::valid);
    // 32 MAC bytes in base64 take 44 characters, padding included.
    EXPECT_EQ(sealed.value("_mac").toString().size(), 44);

    QVariantMap tampered = sealed;
    // Same digits, other type: the JSON changes from 0 to "0", so the seal breaks.
    tampered["failedLogins"] = "0";
    EXPECT_EQ(RecordMac::check("u1", tampered), MacState::invalid);
    tampered = sealed;
    tampered["extra"] = 1;
    EXPECT_EQ(RecordMac::check("u1", tampered), MacState::invalid);
    tampered = sealed;
    // An absent entry is not the same as a null one, which prints as "note":null.
    tampered.remove("note");
    EXPECT_EQ(RecordMac::check("u1", tampered), MacState::invalid);
    tampered = sealed;
    auto profile = tampered["profile"].toMap();
    profile["a"] = "y";
    tampered["profile"] = profile;
    EXPECT_EQ(RecordMac::check("u1", tampered), MacState::invalid);
    EXPECT_EQ(RecordMac::check("u2", sealed), MacState::invalid);  // moved under another key

    // A "_mac" that is not a string counts as missing, not as invalid.
    QVariantMap numberMac = account();
    numberMac["_mac"] = 5;
    EXPECT_EQ(RecordMac::check("u1", numberMac), MacState::missing);
    EXPECT_EQ(RecordMac::check("u1", account()), MacState::missing);
    const QVariantMap resealed = RecordMac::seal("u1", numberMac);
    EXPECT_EQ(RecordMac::check("u1", resealed), MacState::valid);
    EXPECT_EQ(resealed.value("_mac"), sealed.value("_mac"));  // the old "_mac" does not enter the seal
}

TEST_F(RecordMacTest, EntryOrderDoesNotMatter) {
    QVariantHash shuffled;
    const QVariantMap a = account();
    // Walks backwards from cend, stepping before reading because cend itself has no entry; the
    // first entry is still visited.
    for (auto it = a.cend(); it != a.cbegin();) {
        --it;
        shuffled.insert(it.key(), it.value());
    }
    EXPECT_EQ(RecordMac::canonicalJson(shuffled), RecordMac::canonicalJson(a));
}

TEST(RecordMacWithoutKey, SealingIsOff) {
    RecordMac::reset();
    QVariantMap record = account();
    // With no key, check accepts even a wrong "_mac", and seal returns the record unchanged, this
    // "_mac" included.
    record["_mac"] = "yanlış";
    EXPECT_EQ(RecordMac::check("u1", record), MacState::valid);
    EXPECT_EQ(RecordMac::seal("u1", record), record);
}
