/*
 * Checks that DavoApplication::deliverGuarded passes a handler's own result through, and turns an
 * exception into false plus an entry in the "errors" list of the usage_stats box. The fixture
 * opens that box and installs the recording before the test; lastError() then reads the newest
 * entry back, and its message and place are compared.
 */
#include "app/ui/davo_application.h"

#include <gtest/gtest.h>

#include <QPushButton>
#include <stdexcept>

#include "accounts/usage_service.h"
#include "app/startup.h"
#include "murv/util/murv_error.h"
#include "support/temp_documents.h"

using namespace davo;

namespace {
struct DavoApplicationTest : TempDocumentsTest {
    void SetUp() override {
        TempDocumentsTest::SetUp();
        UsageService::instance().resetForTests();
        BoxStore::openBox("usage_stats");
        Startup::installErrorRecording();
    }
    void TearDown() override {
        UsageService::instance().resetForTests();
        TempDocumentsTest::TearDown();
    }
    // An empty map means nothing is recorded; last() must not be called on an empty list.
    static QVariantMap lastError() {
        const QVariantList errors = BoxStore::box("usage_stats").get("errors").toList();
        return errors.isEmpty() ? QVariantMap() : errors.last().toMap();
    }
};
}  // namespace

TEST_F(DavoApplicationTest, AnExceptionFromAnEventHandlerIsRecordedAndTheProgramGoesOn) {
    QPushButton button;
    button.setObjectName("kaydet");
    EXPECT_TRUE(DavoApplication::deliverGuarded(&button, [] { return true; }));
    EXPECT_TRUE(lastError().isEmpty());

    const QString home = qEnvironmentVariable("HOME");
    struct Case {
        std::function<bool()> deliver;
        const char* message;
        QObject* receiver;
        const char* place;
    };
    QObject unnamed;
    // The first message must come out with the home folder written as "~", the second in Turkish
    // instead of murv's English. The receiver without an object name is placed by its class alone.
    const Case cases[] = {
        {[home]() -> bool { throw std::runtime_error((home + "/Belgeler/not.murv bozuk").toStdString()); },
         "~/Belgeler/not.murv bozuk", &button, "widgets · QPushButton \"kaydet\""},
        {[]() -> bool { throw murv::MurvError("Box has already been closed."); },
         "Kutu kapatılmış; kayıt yapılamadı.", &unnamed, "widgets · QObject"},
    };
    for (const Case& c : cases) {
        EXPECT_FALSE(DavoApplication::deliverGuarded(c.receiver, c.deliver));
        const QVariantMap recorded = lastError();
        EXPECT_EQ(recorded.value("m").toString(), c.message);
        EXPECT_EQ(recorded.value("w").toString(), c.place);
        EXPECT_FALSE(recorded.contains("s"));
    }
}
