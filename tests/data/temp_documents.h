#pragma once

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "data/box_store.h"
#include "utils/platform/app_folders.h"

// A throw-away home for one test: documents, temporary and support folders under one temporary
// root, the record store pointed at the documents folder, every box closed afterwards.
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
        davo::BoxStore::closeAll();
        davo::AppFolders::redirect({});
    }
};
