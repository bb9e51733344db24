#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>
#include <optional>

namespace davo {

class DataBox;

// The boxes of personal and business records (the backup walks them too); "be_settings" is one of
// them but stays plain.
const QStringList& personalBoxNames();
// The boxes opened encrypted with the personal-box key, in opening order.
const QStringList& encryptedBoxNames();

// Compaction rule of "menu_nodes" and "content_items": more than 50 stale frames, at least one
// entry, and stale frames more than a tenth of the entries.
bool shouldCompactBox(int entries, int deletedEntries);

// The personal-box key in the platform's secure storage, as Base64 text. Storage failures are
// passed on.
class SecureBoxKeyStore {
public:
    static const QString kEntryName;
    static std::optional<QByteArray> read();
    static void write(const QByteArray& key);
};

// What one opening of the encrypted boxes came to; every list is in the order of
// encryptedBoxNames().
struct PersonalBoxesReport {
    QStringList encrypted;         // open encrypted
    QStringList migrated;          // plain data moved into encryption in this run
    QStringList failed;            // replaced by an empty stand-by box that refuses writes
    QStringList plain;             // opened without encryption: there was no key
    std::optional<QString> error;  // the first problem, in Turkish
    bool keyAvailable = false;     // the key was read (or made) and used

    bool allEncrypted() const { return failed.isEmpty() && plain.isEmpty(); }
};

class PersonalBoxes {
public:
    // Opens every encrypted box from the documents folder. A box that cannot be opened does not
    // fail the whole: it is reported and an empty stand-by box takes its place for this run,
    // while its real files stay untouched.
    static PersonalBoxesReport open(const QString& documentsPath);
    // The report of the latest open (empty before the first).
    static const PersonalBoxesReport& last();
    static bool isFailed(const QString& boxName);
    // The account box could not be opened although the key was there: its file is damaged or
    // was replaced. The accounts must then only be restored from a backup, never set up anew,
    // so that nobody gains rights over the intact personal boxes.
    static bool accountStoreNeedsRestore();

    // The text every write to a stand-by box is refused with.
    static const QString kStandByRefusal;

    // Tests: forget the last report.
    static void resetForTests();
};

// The two main content boxes.
class MainBoxes {
public:
    // The menu store's in-memory view while one is installed, otherwise the open "menu_nodes"
    // (murv::MurvError when it is not open).
    static DataBox& menu();
    static DataBox& content();
    // The menu store installs its read-only view at release and removes it (nullptr) for the
    // time of a full-box section.
    static void setMenuView(DataBox* view);
};

// The schema record in "app_schema".
class SchemaMigrations {
public:
    static constexpr int kSchemaVersion = 1;
    static const QString kAppVersion;
    static void run();
};

// Opens and fills the record store for the program.
class AppDatabase {
public:
    // Start-up step 1: every box of the catalogue in its order, then the schema record.
    static void openBoxes();
    // Start-up: first records of an empty installation.
    static void seedDefaults();
    // Started late in start-up and awaited by nobody: opens the drug list and price boxes, seeds
    // the prices and loads the drug list off the UI thread. Its failures are reported, never thrown.
    static QCoro::Task<void> openReferenceBoxes();

    static void compactMainBoxes();
    // The content count of the home screen: content items and code-list entries.
    static int totalContentCount();
    // Full path of the menu box file, or none.
    static std::optional<QString> mainBoxPath();
};

// The one-line state of personal-data encryption shown in the settings.
struct EncryptionStatus {
    bool locked = false;  // closed green lock, else open orange one
    QString text;
};
EncryptionStatus encryptionStatus(const PersonalBoxesReport& report);

}  // namespace davo
