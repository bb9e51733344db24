/*
 * Keeps the vault entries in their box, with the secret fields encrypted under the key that
 * VaultSession holds while the vault is open. Reading runs each stored map through decodeStored,
 * which decrypts before SavedPassword is built; add and update go through put, which encrypts and
 * refuses to work without a key. Plain-text secrets are found by hasPlaintextSecrets and converted
 * by encryptPlaintextRecords. The built-in entries carry no secrets and are written directly, even
 * while locked.
 */
#include "accounts/saved_password_repository.h"

#include <QUuid>
#include <algorithm>
#include <stdexcept>

#include "accounts/vault_crypto.h"
#include "accounts/vault_session.h"
#include "core/box_store.h"
#include "core/personal_boxes.h"
#include "core/safe_decode.h"
#include "utils/clock.h"

namespace davo {

namespace {
// Reading, writing, converting and searching all loop over this list, so a field has to be named
// here to be treated as secret. The label is not, and stays readable while the vault is locked.
const char* const kSecretKeys[] = {"username", "value", "note"};

QString secretText(const QVariant& v) {
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

// A stored secret as the screens read it: plain texts pass, an encrypted one needs the key and
// reads as empty when it does not decrypt.
QVariant readSecret(const QVariant& stored, const std::optional<QByteArray>& key) {
    const QString text = secretText(stored);
    // The stored value itself goes back, not its text, so a null user name stays null and does not
    // turn into an empty text.
    if (text.isEmpty() || !isVaultEncrypted(text)) return stored;
    // Reading does not fail on a locked vault: the entry appears with its label and empty secrets.
    // An empty secret can therefore also mean that it could not be decrypted.
    if (!key) return QString();
    try {
        return vaultDecrypt(*key, text);
    } catch (const VaultFormatException&) {
        return QString();
    }
}

SavedPassword decodeStored(const QVariantMap& stored) {
    const auto key = VaultSession::key();
    QVariantMap plain = stored;
    for (const char* k : kSecretKeys) {
        const QLatin1String name(k);
        if (plain.contains(name)) plain.insert(name, readSecret(plain.value(name), key));
    }
    return SavedPassword::fromMap(plain);
}

QString newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}
}  // namespace

DataBox& SavedPasswordRepository::box() {
    return BoxStore::box(QString::fromLatin1(kBoxName));
}

QList<SavedPassword> SavedPasswordRepository::all() {
    QList<SavedPassword> out = decodeAll<SavedPassword>(box(), decodeStored, QString::fromLatin1(kBoxName));
    // The stable sort leaves entries with equal times in the order the box delivered them.
    std::stable_sort(out.begin(), out.end(), [](const SavedPassword& a, const SavedPassword& b) {
        return a.createdAt < b.createdAt;
    });
    return out;
}

void SavedPasswordRepository::put(const SavedPassword& entry) {
    const auto key = VaultSession::key();
    // Refusing here keeps a secret from being stored in plain text when there is no key.
    if (!key) throw std::logic_error("Kasa kilitli: şifre kaydedilemez.");
    QVariantMap map = entry.toMap();
    for (const char* k : kSecretKeys) {
        const QLatin1String name(k);
        const QString text = secretText(map.value(name));
        // The entry must hold plain texts: one that is already encrypted is not recognised here
        // and would be encrypted a second time. Empty and absent secrets are stored as they are.
        if (!text.isEmpty()) map.insert(name, vaultEncrypt(*key, text));
    }
    box().put(entry.id, map);
}

SavedPassword SavedPasswordRepository::add(const QString& label, const std::optional<QString>& note,
                                           const std::optional<QString>& username, const QString& value) {
    SavedPassword entry;
    entry.id = newId();
    // Only the label is trimmed; blanks at the ends of a password can belong to it.
    entry.label = label.trimmed();
    entry.username = username;
    entry.value = value;
    entry.note = note;
    entry.createdAt = Clock::now();
    put(entry);
    return entry;
}

// Writes the whole entry under its id, the same way add does, so an id not yet in the box creates
// an entry.
void SavedPasswordRepository::update(const SavedPassword& entry) {
    put(entry);
}

void SavedPasswordRepository::remove(const QString& id) {
    box().remove(id);
}

int SavedPasswordRepository::encryptPlaintextRecords() {
    const auto key = VaultSession::key();
    if (!key) throw std::logic_error("Kasa kilitli.");
    DataBox& b = box();
    int changed = 0;
    for (const QVariant& id : b.keys()) {
        const QVariant stored = b.get(id);
        if (!isRecordMap(stored)) continue;
        QVariantMap map = recordMap(stored);
        bool touched = false;
        for (const char* k : kSecretKeys) {
            const QLatin1String name(k);
            const QString text = secretText(map.value(name));
            // Skipping finished fields makes the run repeatable: after a complete run the next
            // returns 0, and after a broken one it takes up the rest.
            if (text.isEmpty() || isVaultEncrypted(text)) continue;
            const QString field = vaultEncrypt(*key, text);
            // A secret is only replaced by a field that is proven to read back.
            if (vaultDecrypt(*key, field) != text)
                throw std::logic_error("Şifreleme doğrulaması başarısız; kayıt değiştirilmedi.");
            map.insert(name, field);
            touched = true;
        }
        if (!touched) continue;
        // Each entry is written by itself, once all its secrets have read back. If the third entry
        // throws, the first two stay encrypted and the third keeps its old content.
        b.put(id, map);
        ++changed;
    }
    return changed;
}

// Works without a key, since it only looks at the form of the texts. The visit cannot be stopped
// from inside, so after the first hit the remaining values are passed over.
bool SavedPasswordRepository::hasPlaintextSecrets() {
    bool found = false;
    box().forEachValue([&](const QVariant& stored) {
        if (found || !isRecordMap(stored)) return;
        const QVariantMap map = recordMap(stored);
        for (const char* k : kSecretKeys) {
            const QString text = secretText(map.value(QLatin1String(k)));
            if (!text.isEmpty() && !isVaultEncrypted(text)) found = true;
        }
    });
    return found;
}

void SavedPasswordRepository::seedDefaultsIfEmpty() {
    const QString name = QString::fromLatin1(kBoxName);
    // A stand-by box refuses writes; its real entries are still on disk.
    if (!BoxStore::isBoxOpen(name) || PersonalBoxes::isFailed(name)) return;
    DataBox& b = box();
    // A single remaining entry is enough to prevent seeding, so built-in entries the user has
    // deleted do not return one by one; an emptied vault gets all four again.
    if (!b.isEmpty()) return;
    const QDateTime now = Clock::now();
    int step = 0;
    for (const char* label : {"Modem", "Medula", "İlaç Takip Sistemi (İTS)", "Ürün Takip Sistemi (ÜTS)"}) {
        SavedPassword entry;
        entry.id = newId();
        entry.label = QString::fromUtf8(label);
        // One millisecond apart, so that the oldest-first order keeps the list's order.
        entry.createdAt = now.addMSecs(step++);
        // Goes round put, which would throw while the vault is locked; there is no secret to
        // encrypt.
        b.put(entry.id, entry.toMap());
    }
}

void SavedPasswordRepository::wipe() {
    // Clearing comes first because seeding does nothing in a box that still holds entries.
    box().clear();
    seedDefaultsIfEmpty();
}

}  // namespace davo
