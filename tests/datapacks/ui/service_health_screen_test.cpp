#include "datapacks/ui/service_health_screen.h"

#include <gtest/gtest.h>
#include <qcoro/qcorotimer.h>

#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "core/user_text.h"
#include "support/davo_test.h"
#include "support/ui_test_helpers.h"

using namespace davo;
using davo::test::click;
using davo::test::findByKey;
using davo::test::ScreenHarness;
using davo::test::waitFor;
using namespace std::chrono_literals;

namespace {

// Probes that answer when the test lets them: each call waits until `released` calls have been
// allowed, so a run can be held in the middle.
struct HeldProbes {
    // Counts calls that have started, including the one being held, so a run paused after three
    // answers shows 4 here.
    int calls = 0;
    int released = 0;
    std::function<ServiceResult(const ServiceProbe&)> answer = [](const ServiceProbe&) {
        return ServiceResult{ServiceStatus::ok, 120ms, {}};
    };

    ServiceHealthScreen::ProbeRunner runner() {
        return [this](ServiceProbe probe) -> QCoro::Task<ServiceResult> {
            // The index is taken once, on entry. With released = 3, calls 0, 1 and 2 pass and the
            // fourth call, index 3, waits.
            const int index = calls++;
            while (released <= index) {
                QTimer tick;
                tick.setSingleShot(true);
                tick.start(5);
                // Awaiting a short timer gives control back to the event loop; a plain loop would
                // block the thread and the test could never raise `released`.
                co_await tick;
            }
            // The answer is looked up at release time, so a test can replace `answer` while a call
            // is held and that call already uses the new one.
            co_return answer(probe);
        };
    }
};

struct ServiceHealthScreenTest : DavoTest {};

QString textOf(QWidget* root, const QString& key) {
    auto* label = findByKey<QLabel>(root, key);
    return label ? label->text() : QStringLiteral("<yok>");
}

QPushButton* button(QWidget* screen) {
    return findByKey<QPushButton>(screen, "servis-kontrol");
}

}  // namespace

TEST_F(ServiceHealthScreenTest, ServiceHealthRunsProbesOneByOneAndCountsThem) {
    // Declared before the harness and therefore destroyed after it, because the runner keeps a
    // pointer to this object.
    HeldProbes probes;
    ScreenHarness harness;
    auto* screen = harness.push(new ServiceHealthScreen(serviceProbes(), probes.runner()));
    EXPECT_EQ(probes.calls, 0);  // nothing runs on opening
    EXPECT_EQ(button(screen)->text(), "Servisleri denetle");
    EXPECT_EQ(textOf(screen, "servis-durum-tcmb"), "denetlenmedi");
    // The window is not shown in this test, so isVisibleTo is used: it tells whether the label
    // itself is hidden within the screen.
    EXPECT_FALSE(findByKey<QLabel>(screen, "servis-ozet")->isVisibleTo(screen));

    probes.released = 3;
    click(screen, "servis-kontrol");
    // Four calls started with three released means three results are in and the fourth is pending,
    // which is the "3/8" on the button.
    ASSERT_TRUE(waitFor([&] { return probes.calls == 4; }));
    EXPECT_EQ(button(screen)->text(), "Denetleniyor… (3/8)");
    EXPECT_FALSE(button(screen)->isEnabled());
    EXPECT_EQ(textOf(screen, "servis-durum-tcmb"), "çalışıyor · 120 ms");
    EXPECT_EQ(textOf(screen, "servis-durum-kayseri"), "bekliyor");
    // Called directly, since the button is disabled at this point and would ignore a click.
    screen->checkServices();  // a second press while running does nothing
    EXPECT_EQ(probes.calls, 4);

    probes.answer = [](const ServiceProbe& p) {
        return p.id == "izmir"
                   ? ServiceResult{ServiceStatus::down, 15000ms, "Sunucu zamanında yanıt vermedi."}
                   : ServiceResult{ServiceStatus::ok, 80ms, {}};
    };
    // Enough for all eight calls of the first run; the five still outstanding use the answer set
    // just above.
    probes.released = 8;
    ASSERT_TRUE(waitFor([&] { return !screen->isRunning(); }));
    EXPECT_EQ(button(screen)->text(), "Servisleri denetle");
    EXPECT_TRUE(button(screen)->isEnabled());
    EXPECT_EQ(textOf(screen, "servis-ozet"), "8 servisten 1 tanesinde sorun var.");
    EXPECT_EQ(textOf(screen, "servis-durum-izmir"), "ulaşılamıyor · 15000 ms");
    EXPECT_EQ(textOf(screen, "servis-not-izmir"), "Sunucu zamanında yanıt vermedi.");

    // A second run starts from empty rows; the summary line follows the new results.
    probes.released = 11;
    click(screen, "servis-kontrol");
    ASSERT_TRUE(waitFor([&] { return probes.calls == 12; }));
    // The summary counts the results of this run so far, three, and not the eight services or the
    // earlier failure.
    EXPECT_EQ(textOf(screen, "servis-ozet"), "3 servisin hepsi çalışıyor.");
    EXPECT_EQ(button(screen)->text(), "Denetleniyor… (3/8)");
    // Two runs of eight calls make 16, which lets the second run finish before the screen goes
    // away.
    probes.released = 16;
    ASSERT_TRUE(waitFor([&] { return !screen->isRunning(); }));
}

TEST_F(ServiceHealthScreenTest, ServiceHealthShowsFiveSecondsAsWorkingAndALittleMoreAsSlow) {
    HeldProbes probes;
    probes.released = 8;
    const QList<ServiceProbe> table = serviceProbes();
    probes.answer = [](const ServiceProbe& p) {
        // The times sit on either side of the limit: 5000000 µs is exactly 5000 ms and still
        // counts as working, while 5001000 µs is 5001 ms and counts as slow. The first body holds
        // the text expected of that service, so its result depends on time alone.
        return judgeProbeAnswer(p, p.id == "tcmb" ? "<Currency>ForexSelling" : "gövde",
                                p.id == "tcmb" ? 5000000us : 5001000us);
    };
    ScreenHarness harness;
    auto* screen = harness.push(new ServiceHealthScreen(table, probes.runner()));
    click(screen, "servis-kontrol");
    ASSERT_TRUE(waitFor([&] { return !screen->isRunning(); }));
    // Results are looked up by the service's display name, whereas the label keys are built from
    // its id.
    EXPECT_EQ(screen->resultOf("TCMB döviz kuru")->status, ServiceStatus::ok);
    EXPECT_EQ(textOf(screen, "servis-durum-tcmb"), "çalışıyor · 5000 ms");
    EXPECT_EQ(textOf(screen, "servis-durum-titck"), "sorunlu · 5001 ms");
    EXPECT_EQ(textOf(screen, "servis-not-titck"), "Yanıt verdi ama yavaş.");
    EXPECT_EQ(textOf(screen, "servis-ozet"), "8 servisten 7 tanesinde sorun var.");
}

TEST_F(ServiceHealthScreenTest, ClosingServiceHealthMidRunStopsAfterTheProbeInProgress) {
    HeldProbes probes;
    probes.released = 2;
    ScreenHarness harness;
    auto* screen = harness.push(new ServiceHealthScreen(serviceProbes(), probes.runner()));
    click(screen, "servis-kontrol");
    // Two calls have finished and the third is held, so the screen is closed with a probe in
    // progress.
    ASSERT_TRUE(waitFor([&] { return probes.calls == 3; }));
    harness.navigator()->pop();
    ScreenHarness::settle();
    // Lets the held probe return and would also let later ones through, so the limit cannot be
    // what stops the run.
    probes.released = 8;
    // Here the wait is meant to run out: a fourth call within that time would show that the run
    // went on without its screen.
    EXPECT_FALSE(waitFor([&] { return probes.calls > 3; }, 200));
    EXPECT_EQ(probes.calls, 3);
}

// Developer aid: pictures of the screen in both themes, narrow and wide, into DAVO_SCREENSHOTS.
TEST_F(ServiceHealthScreenTest, ServiceHealthPictures) {
    SKIP_UNLESS_PICTURES();
    const QString dir = test::pictureFolder();
    test::forEachPictureLook([&](const QString& tag, QSize size) {
        HeldProbes probes;
        // Six results are in and the seventh call is held, so the first picture shows a run in
        // progress with finished and waiting rows side by side.
        probes.released = 6;
        probes.answer = [](const ServiceProbe& p) {
            if (p.id == "yahoo") return ServiceResult{ServiceStatus::degraded, 812ms, kFormatNote};
            if (p.id == "eczaci-dergisi")
                return ServiceResult{ServiceStatus::down, 0ms, kServiceNotConfigured};
            if (p.id == "titck") return ServiceResult{ServiceStatus::degraded, 6210ms, kSlowNote};
            return ServiceResult{ServiceStatus::ok, 243ms, {}};
        };
        ScreenHarness h(size);
        h.window()->show();
        auto* screen = h.push(new ServiceHealthScreen(serviceProbes(), probes.runner()));
        click(screen, "servis-kontrol");
        waitFor([&] { return probes.calls == 7; });
        ScreenHarness::settle();
        h.window()->grab().save(dir + "/service-health-running-" + tag + ".png");
        // Releasing the last two calls ends the run, and the second picture shows the final
        // summary.
        probes.released = 8;
        waitFor([&] { return !screen->isRunning(); });
        ScreenHarness::settle();
        h.window()->grab().save(dir + "/service-health-" + tag + ".png");
    });
}
