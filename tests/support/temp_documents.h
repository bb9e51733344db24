#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "accounts/auth_controller.h"
#include "accounts/record_mac.h"
#include "accounts/user_repository.h"
#include "core/box_catalogue.h"
#include "core/box_store.h"
#include "drugs/drug_price_repository.h"
#include "drugs/paid_drug_repository.h"
#include "kb/code_list_store.h"
#include "kb/content_repository.h"
#include "kb/content_store.h"
#include "kb/menu_store.h"
#include "utils/platform/app_folders.h"

// A throw-away home for one test: documents, temporary and support folders under one temporary
// root, the record store pointed at the documents folder; afterwards every box is closed and the
// process-wide stores that start-up fills are emptied again.
struct TempDocumentsTest : ::testing::Test {
    QTemporaryDir root;
    QString documents;

    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        davo::AppFolders::redirect(root.path());
        documents = davo::AppFolders::documents();
        davo::BoxStore::init(documents);
    }
    void TearDown() override {
        davo::ContentStore::resetForTests();
        davo::MenuStore::resetForTests();
        davo::CodeListStore::resetForTests();
        davo::ContentRepository::resetForTests();
        davo::MainBoxes::setMenuView(nullptr);
        davo::AuthController::instance().resetForTests();
        davo::UserRepository::resetForTests();
        davo::RecordMac::reset();
        davo::PersonalBoxes::resetForTests();
        davo::PaidDrugRepository::resetForTests();
        davo::DrugPriceRepository::resetForTests();
        davo::BoxStore::closeAll();
        davo::AppFolders::redirect({});
    }
};

// Readable failure output for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(", ").toStdString() << ']';
}
