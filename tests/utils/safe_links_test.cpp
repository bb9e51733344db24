/*
 * Puts link texts through the web check, the wider check that can also admit phone and mail links,
 * and the call that opens them. The first two are tested as tables of input and outcome; the last
 * is tested with a recording opener in place of the real one, so no browser starts.
 */
#include "utils/safe_links.h"

#include <gtest/gtest.h>

#include "utils/platform/link_opener.h"

using namespace davo;

TEST(SafeLinks, HttpLinkTable) {
    struct Case {
        std::optional<QString> in;
        std::optional<QString> out;
    };
    // An accepted link comes back trimmed, with scheme and host in lower case and a blank escaped,
    // while path, query and fragment keep their case. A missing scheme, another scheme or an empty
    // host gives nullopt.
    const QList<Case> cases{
        {QString("  https://WWW.Example.COM/Yol?a=1#b \n"), QString("https://www.example.com/Yol?a=1#b")},
        {QString("HTTP://titck.gov.tr"), QString("http://titck.gov.tr")},
        {QString("https://x.com/a b"), QString("https://x.com/a%20b")},
        {QString("www.example.com"), std::nullopt},
        {QString("ftp://example.com/x"), std::nullopt},
        {QString("javascript:alert(1)"), std::nullopt},
        {QString("https:///x"), std::nullopt},
        {QString("http:/x"), std::nullopt},
        {QString("file:///etc/passwd"), std::nullopt},
        {QString("   "), std::nullopt},
        {std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.value_or("<none>").toStdString());
        EXPECT_EQ(safeHttpLink(c.in), c.out);
    }
}

TEST(SafeLinks, ContactLinksOnlyWhenAllowedAndStrict) {
    struct Case {
        QString in;
        bool withContact;
    };
    // The number rows mark the edges: three digits pass and two do not, 21 digits are too many,
    // and a blank or a fragment spoils the link. Mail takes one plain address with no query.
    const QList<Case> cases{
        {"tel:+123", true},
        {"tel:02125551234", true},
        {" mailto:eczane.bir@eo.org.tr ", true},
        {"tel:+1 23", false},
        {"tel://123", false},
        {"tel:12", false},
        {"tel:+" + QString(21, '1'), false},
        {"tel:123#x", false},
        {"mailto:a@b.com?subject=Merhaba", false},
        {"mailto:a@b.com,c@d.com", false},
        {"mailto:a@localhost", false},
        {"mailto:a@b.c0m", false},
        {"mailto://a@b.com", false},
        {"sms:123", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in.toStdString());
        // Without the contact flag even the well-formed rows must be refused.
        EXPECT_FALSE(safeExternalUri(c.in, false).has_value());
        EXPECT_EQ(safeExternalUri(c.in, true).has_value(), c.withContact);
    }
    EXPECT_EQ(safeExternalUri("https://A.com", false), QUrl("https://a.com"));
    // What the web check hands on must still be a launchable address.
    for (const QString link :
         {"https://x.com/a?q=[1]&r={2}", "https://Türkiye.gov.tr/ş", "http://u:p@h.com:8080/"}) {
        SCOPED_TRACE(link.toStdString());
        const auto url = safeExternalUri(link, false);
        ASSERT_TRUE(url.has_value());
        EXPECT_TRUE(url->isValid());
    }
}

TEST(SafeLinks, OpenExternalGoesThroughTheLinkOpener) {
    auto opener = std::make_shared<RecordingLinkOpener>();
    LinkOpener::setInstance(opener);

    EXPECT_TRUE(openExternal(" https://Eczaci.org.tr/duyuru "));
    EXPECT_FALSE(openExternal("tel:+905551112233"));
    EXPECT_TRUE(openExternal("tel:+905551112233", true));
    EXPECT_FALSE(openExternal("javascript:alert(1)", true));
    // Just the two accepted links arrive, in call order and already normalised; the refused ones
    // never reached the opener.
    EXPECT_EQ(opener->openedUrls,
              (QList<QUrl>{QUrl("https://eczaci.org.tr/duyuru"), QUrl("tel:+905551112233")}));

    opener->accept = false;
    EXPECT_FALSE(openExternal("https://a.com"));
    opener->accept = true;
    // With accept true again, the false result below can come only from this failure, which
    // openExternal must report without throwing.
    opener->failWith = "başlatılamadı";
    EXPECT_FALSE(openExternal("https://a.com"));

    // The opener is shared by the process, so the recorder must not stay installed for later
    // tests.
    LinkOpener::setInstance(nullptr);
}
