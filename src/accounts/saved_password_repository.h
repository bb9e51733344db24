#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "accounts/saved_password.h"

namespace davo {

class DataBox;

// The entries of the saved-password vault in the encrypted box "be_saved_passwords", one map per
// entry under its id. "username", "value" and "note" are stored as vault fields ("enc1:") under
// the key of VaultSession; empty or absent ones stay as they are. Entries of an earlier version
// may still hold those three in plain text: they read as they are until the next opening of the
// vault encrypts them. Holds no state: every call reads or writes the box.
class SavedPasswordRepository {
public:
    static constexpr const char* kBoxName = "be_saved_passwords";

    // Every readable entry, oldest first; undecodable ones are skipped and counted.
    static QList<SavedPassword> all();
    // Throws std::logic_error "Kasa kilitli: şifre kaydedilemez." while the vault is locked.
    static SavedPassword add(const QString& label, const std::optional<QString>& note,
                             const std::optional<QString>& username, const QString& value);
    static void update(const SavedPassword& entry);
    static void remove(const QString& id);
    // Encrypts the secrets an earlier version left in plain text; the number of entries changed.
    // Throws std::logic_error while the vault is locked or when a field does not read back.
    static int encryptPlaintextRecords();
    static bool hasPlaintextSecrets();
    // Fills an empty vault with the four built-in entries (nothing to encrypt: works locked).
    static void seedDefaultsIfEmpty();
    // Removes every entry, readable or not, and seeds the built-in entries again.
    static void wipe();

private:
    static DataBox& box();
    static void put(const SavedPassword& entry);
};

}  // namespace davo
