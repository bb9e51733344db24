/*
 * Prepares what a screen test needs before a widget exists: open boxes, a fixed time, and a file
 * dialog and link opener that record what they are asked. A test fills the boxes through repo,
 * calls show() and then reads labels by key. The harness exists from show() on, so top() and the
 * notices cannot be used earlier.
 */
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QSignalSpy>
#include <memory>

#include "business/attachment_store.h"
#include "business/financial_document.h"
#include "business/supplier.h"
#include "core/box_store.h"
#include "reminders/dashboard_visibility.h"
#include "sgk/sgk_fixtures.h"
#include "sgk/sgk_repository.h"
#include "support/recording_file_dialogs.h"
#include "support/temp_documents.h"
#include "support/ui_test_helpers.h"
#include "utils/clock.h"
#include "utils/platform/link_opener.h"

// A home with the SGK boxes, the attachment store and the cheque register open, a fixed clock,
// recorded file dialogs and a recording link opener.
struct SgkScreenTest : TempDocumentsTest {
    std::unique_ptr<davo::test::ScreenHarness> harness;
    davo::SgkRepository repo;
    std::shared_ptr<davo::testing::RecordingFileDialogs> dialogs =
        std::make_shared<davo::testing::RecordingFileDialogs>();
    std::shared_ptr<davo::RecordingLinkOpener> opener = std::make_shared<davo::RecordingLinkOpener>();

    void SetUp() override {
        TempDocumentsTest::SetUp();
        using namespace davo;
        for (const QString& box :
             {SgkRepository::kInvoicesBox, SgkRepository::kPaymentsBox, SgkRepository::kMedulaBox,
              SgkRepository::kCountriesBox, AttachmentStore::kBox, FinancialDocumentRepository::kBox,
              SupplierRepository::kBox, DashboardVisibilityRepository::kBox})
            BoxStore::openBox(box);
        Clock::setNow(QDateTime(QDate(2025, 6, 1), QTime(10, 0)));
        FileDialogSeam::setInstance(dialogs);
        LinkOpener::setInstance(opener);
    }
    void TearDown() override {
        // The widgets go before the base fixture is torn down, so that no screen outlives the
        // set-up it was built on.
        harness.reset();
        TempDocumentsTest::TearDown();
    }
    template <typename T>
    T* show(T* screen, QSize size = QSize(760, 900)) {
        // A second call drops the earlier harness, so pointers into its screens must not be used
        // afterwards.
        harness = std::make_unique<davo::test::ScreenHarness>(size);
        return harness->push(screen);
    }
    QWidget* top() const { return harness->navigator()->top(); }
    QString text(const QWidget* root, const QString& key) const {
        const auto* l = davo::test::findByKey<QLabel>(root, key);
        // A missing label gives a marker text, so a comparison fails readably instead of crashing
        // on null.
        return l ? l->text() : QStringLiteral("<yok>");
    }
    // A file on disk the open dialog answers with.
    QString fileOnDisk(const QString& name, const QByteArray& bytes = "%PDF-1.4 belge") {
        const QString path = root.filePath(name);
        QFile f(path);
        f.open(QIODevice::WriteOnly);
        f.write(bytes);
        return path;
    }
    // Makes the box refuse every write from now on, as a failing disk would.
    static void breakWrites(const QString& box) {
        // The options are given on opening, and SetUp has already opened the box, so it is closed
        // first.
        davo::BoxStore::box(box).close();
        davo::BoxOpenOptions options;
        options.readOnlyMessage = QStringLiteral("Disk dolu.");
        davo::BoxStore::openBox(box, options);
    }
    static void settleAll() {
        // One round may start work that needs another, so several are run.
        for (int i = 0; i < 4; ++i) davo::test::ScreenHarness::settle();
    }
};
