#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/app_database.h"
#include "core/box_store.h"
#include "support/davo_test.h"
#include "utils/platform/app_folders.h"

// A throw-away home for one test: documents, temporary and support folders under one temporary
// root, the record store pointed at the documents folder; afterwards every box is closed and the
// process-wide stores that start-up fills are emptied again.
struct TempDocumentsTest : DavoTest {
    QTemporaryDir root;
    QString documents;

    void SetUp() override {
        DavoTest::SetUp();
        ASSERT_TRUE(root.isValid());
        davo::AppFolders::redirect(root.path());
        documents = davo::AppFolders::documents();
        davo::BoxStore::init(documents);
    }
    // One start of the program's data layer, as a fresh process would do it.
    void restart() {
        davo::BoxStore::closeAll();
        davo::AppDatabase::openBoxes();
    }
    QString file(const QString& name) const { return QDir(documents).filePath(name); }
    QByteArray bytesOf(const QString& name) const {
        QFile f(file(name));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // The base puts every store and folder back.
};

// Readable failure output for Qt texts.
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& list, std::ostream* os) {
    *os << '[' << list.join(", ").toStdString() << ']';
}
