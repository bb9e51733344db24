#include "app/startup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>
#include <thread>
#include <vector>

#include "accounts/usage_service.h"
#include "agenda/recall_watcher.h"
#include "app/app_database.h"
#include "core/app_settings.h"
#include "core/box_catalogue.h"
#include "core/instance_lock.h"
#include "core/personal_boxes.h"
#include "core/platform_errors.h"
#include "drugs/drug_price_repository.h"
#include "drugs/paid_drug_repository.h"
#include "kb/content_store.h"
#include "kb/nav_history.h"
#include "support/temp_documents.h"
#include "utils/platform/secure_storage.h"

#ifdef Q_OS_UNIX
#include <sys/file.h>
#endif

using namespace davo;

namespace {
struct StartupTest : TempDocumentsTest {
    void SetUp() override {
        TempDocumentsTest::SetUp();
        SecureStorage::setInstance(std::make_shared<MemorySecureStorage>());
        AppSettings::resetForTests();
        UsageService::instance().resetForTests();
    }
    void TearDown() override {
        QCoreApplication::processEvents();  // let started steps finish before the boxes close
        NavHistory::onVisit() = nullptr;
        SecureStorage::setInstance(nullptr);
        PersonalBoxes::resetForTests();
        AppSettings::resetForTests();
        UsageService::instance().resetForTests();
        TempDocumentsTest::TearDown();
    }
    QVariantList errors() { return BoxStore::box("usage_stats").get("errors").toList(); }

    // Runs start-up as the program does, from a coroutine, and passes its failure on.
    static void runStartup(Startup::AfterFirstWindow afterFirstWindow = {}) {
        std::exception_ptr failure;
        bool done = false;
        auto outer = [&]() -> QCoro::Task<void> {
            try {
                co_await Startup::run({}, afterFirstWindow);
            } catch (...) {
                failure = std::current_exception();
            }
            done = true;
        };
        auto task = outer();
        for (int i = 0; i < 200 && !done; ++i) QTest::qWait(5);
        ASSERT_TRUE(done) << "start-up did not finish";
        if (failure) std::rethrow_exception(failure);
    }
};
}  // namespace

TEST_F(StartupTest, RunsEveryStepAndLeavesTheProgramReady) {
    auto& settings = BoxStore::openBox("be_settings");
    settings.put("app_theme_mode", "dark");
    settings.close();

    std::vector<std::function<void()>> afterFirstWindow;
    runStartup(
        [&afterFirstWindow](std::function<void()> job) { afterFirstWindow.push_back(std::move(job)); });
    QCoreApplication::processEvents();

    EXPECT_TRUE(PersonalBoxes::last().allEncrypted());
    EXPECT_EQ(AppSettings::instance().themeMode(), AppSettings::ThemeMode::Dark);
    EXPECT_EQ(MainBoxes::menu().length(), 21);  // default menus
    EXPECT_TRUE(RecallWatcher::instance().isStarted());
    EXPECT_TRUE(NavHistory::onVisit() != nullptr);
    EXPECT_TRUE(BoxStore::isBoxOpen("content_files"));  // started steps ran
    // The drug list and price boxes are open before the first window; loading them waits for it.
    for (const char* name : {"paid_drugs", "paid_drug_meta", "drug_prices", "drug_price_meta"})
        EXPECT_TRUE(BoxStore::isBoxOpen(name)) << name;
    EXPECT_FALSE(PaidDrugRepository::instance().isLoaded());
    // The knowledge base is read from its open box until the first window is out.
    EXPECT_FALSE(ContentStore::isReleased());
    EXPECT_TRUE(BoxStore::isBoxOpen("content_items"));
    ASSERT_EQ(afterFirstWindow.size(), 1u);
    afterFirstWindow.front()();
    QTRY_VERIFY(ContentStore::servesFromMemory());
    EXPECT_FALSE(BoxStore::isBoxOpen("content_items"));
    QTRY_VERIFY(PaidDrugRepository::instance().isLoaded());
    // No price list ships: the price store stays empty and its box open.
    EXPECT_TRUE(DrugPriceRepository::instance().isEmpty());
    EXPECT_TRUE(BoxStore::isBoxOpen("drug_prices"));

    // Started work that fails is recorded as a platform error, with the home folder masked.
    const QString home = qEnvironmentVariable("HOME");
    PlatformErrors::start(
        "test", [home] { throw std::runtime_error((home + "/Belgeler/x.murv bozuk").toStdString()); });
    QCoreApplication::processEvents();
    ASSERT_FALSE(errors().isEmpty());
    const QVariantMap last = errors().last().toMap();
    EXPECT_EQ(last.value("w").toString(), "platform");
    EXPECT_EQ(last.value("m").toString(), "~/Belgeler/x.murv bozuk");
    EXPECT_EQ(last.value("s").toString(), "test");
}

TEST_F(StartupTest, AFailingAwaitedStepEndsStartUpNamingTheStep) {
    BoxStore::openLazyBox("feedback_items");  // the plain box cannot open as it should
    try {
        runStartup();
        FAIL() << "start-up went on";
    } catch (const StartupError& e) {
        EXPECT_TRUE(e.error().startsWith("Kutu zaten başka bir biçimde açık.")) << e.error().toStdString();
        EXPECT_EQ(e.stack(), "_startup, adım 1: AppDatabase.openBoxes");
    }
    EXPECT_FALSE(BoxStore::isBoxOpen("be_settings"));  // nothing after the failure ran
}

TEST_F(StartupTest, ToolkitErrorsAreRecordedWithTheirPlaceAndNoStack) {
    runStartup();
    qCritical("Bir şey ters gitti");
    ASSERT_FALSE(errors().isEmpty());
    const QVariantMap last = errors().last().toMap();
    EXPECT_EQ(last.value("m").toString(), "Bir şey ters gitti");
    EXPECT_TRUE(last.value("w").toString().startsWith("default")) << last.value("w").toString().toStdString();
    EXPECT_FALSE(last.contains("s"));
    qWarning("yalnızca uyarı");  // below critical: not an error
    EXPECT_EQ(errors().last().toMap().value("m").toString(), "Bir şey ters gitti");

    // From a worker the entry is written on the UI thread, which owns the boxes.
    std::thread([] { qCritical("İşçide hata"); }).join();
    QCoreApplication::processEvents();
    EXPECT_EQ(errors().last().toMap().value("m").toString(), "İşçide hata");

    EXPECT_EQ(Startup::toolkitErrorPlace("qt.widgets", ""), "qt.widgets");
    EXPECT_EQ(Startup::toolkitErrorPlace("", "void Kabuk::build()"), "default · void Kabuk::build()");
}

// Runs only as the child process of ASecondProcessCannotOpenTheSameBoxes.
TEST(SecondProcess, TriesTheOpenBoxes) {
    if (!qEnvironmentVariableIsSet("DAVO_TEST_DOCUMENTS")) GTEST_SKIP() << "a child process only";
    BoxStore::init(qEnvironmentVariable("DAVO_TEST_DOCUMENTS"));
    // "menu_nodes" and "content_items" are in memory by now and their files closed; the second
    // start stops at the next box it opens.
    EXPECT_THROW(BoxStore::openBox("feedback_items"), std::exception);
    EXPECT_THROW(BoxStore::openBox("be_settings"), std::exception);
    BoxOpenOptions encrypted;
    encrypted.encryptionKey = BoxStore::generateSecureKey();
    EXPECT_THROW(BoxStore::openBox("app_users", encrypted), std::exception);
}

TEST_F(StartupTest, ASecondProcessCannotOpenTheSameBoxes) {
    runStartup();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DAVO_TEST_DOCUMENTS", documents);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SecondProcess.TriesTheOpenBoxes"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
}

// Runs only as the child process of ASecondCopyStopsBeforeItsFirstBox.
TEST(SecondProcess, StartsAgain) {
    if (!qEnvironmentVariableIsSet("DAVO_TEST_ROOT")) GTEST_SKIP() << "a child process only";
    AppFolders::redirect(qEnvironmentVariable("DAVO_TEST_ROOT"));
    try {
        AppDatabase::openBoxes();
        ADD_FAILURE() << "the second copy opened its boxes";
    } catch (const AlreadyRunningError&) {
    }
    EXPECT_FALSE(BoxStore::isBoxOpen("menu_nodes"));
}

TEST_F(StartupTest, ASecondCopyStopsBeforeItsFirstBox) {
    runStartup();
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("DAVO_TEST_ROOT", root.path());
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=SecondProcess.StartsAgain"});
    ASSERT_TRUE(child.waitForFinished(60000));
    const QString output = QString::fromUtf8(child.readAll());
    EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
    // The first copy works on undisturbed: its boxes and their locks are its own.
    BoxStore::box("be_settings").put("probe", 1);
    EXPECT_EQ(BoxStore::box("be_settings").get("probe"), QVariant(1));
}

#ifdef Q_OS_UNIX
TEST_F(StartupTest, ABoxLockedByAnotherProgramEndsStartUpWithTheHomeFolderMasked) {
    struct HomeGuard {
        QByteArray saved = qgetenv("HOME");
        ~HomeGuard() { qputenv("HOME", saved); }
    } guard;
    qputenv("HOME", root.path().toUtf8());
    QFile lock(QDir(documents).filePath("menu_nodes.lock"));
    ASSERT_TRUE(lock.open(QIODevice::ReadWrite));
    ASSERT_EQ(::flock(lock.handle(), LOCK_EX | LOCK_NB), 0);
    try {
        runStartup();
        ADD_FAILURE() << "start-up went on";
    } catch (const StartupError& e) {
        EXPECT_TRUE(e.error().contains("~/documents/menu_nodes.lock")) << e.error().toStdString();
        EXPECT_FALSE(e.error().contains(root.path()));
        EXPECT_EQ(e.stack(), "_startup, adım 1: AppDatabase.openBoxes");
    }
}
#endif
