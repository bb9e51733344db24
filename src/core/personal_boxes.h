#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "utils/platform/secure_storage.h"

namespace davo {

// What one opening of the encrypted boxes came to; every list is in the order of
// encryptedBoxNames().
struct PersonalBoxesReport {
    QStringList encrypted;         // open encrypted
    QStringList migrated;          // plain data moved into encryption in this run
    QStringList failed;            // replaced by an empty stand-by box that refuses writes
    QStringList plain;             // opened without encryption: there was no key
    QStringList damaged;           // of the failed, those whose file is damaged (the key was right)
    std::optional<QString> error;  // the first problem, in Turkish
    bool keyAvailable = false;     // the key was read (or made) and used
    bool keyRefused = false;       // a box proved the key wrong: every box stands by
    // Where the key was found or put: the keychain, or the owner-only file while the keychain
    // could not be reached.
    SecretPlace keyPlace = SecretPlace::Unknown;

    bool allEncrypted() const { return failed.isEmpty() && plain.isEmpty(); }
};

class PersonalBoxes {
public:
    // Opens every encrypted box from the documents folder. A box that cannot be opened does not
    // fail the whole: it is reported and an empty stand-by box takes its place for this run,
    // while its real files stay untouched. `onKey` gets the key of this run once it has proven
    // right, before the first box opens (account records are sealed with a key derived from it).
    using KeyHook = std::function<void(const QByteArray& key)>;
    static PersonalBoxesReport open(const QString& documentsPath, const KeyHook& onKey = {});
    // The report of the latest open (empty before the first).
    static const PersonalBoxesReport& last();
    static bool isFailed(const QString& boxName);
    // The account box could not be opened although the key was there: its file is damaged or
    // was replaced. The accounts must then only be restored from a backup, never set up anew,
    // so that nobody gains rights over the intact personal boxes.
    static bool accountStoreNeedsRestore();
    // Gives a box that stands by for a damaged file a fresh, empty encrypted file under the key of
    // this run. The damaged file is kept beside it under a new name (returned), never deleted.
    // Throws std::runtime_error with a Turkish text when there is no key in this run or the file
    // cannot be moved; the box then still stands by.
    static QString renewFailedBox(const QString& name);

    // The text every write to a stand-by box is refused with.
    static const QString kStandByRefusal;

    // Tests: forget the last report.
    static void resetForTests();
};

}  // namespace davo
