#pragma once

#include <QHash>
#include <QString>
#include <memory>
#include <optional>
#include <stdexcept>

namespace davo {

// Raised when the platform store cannot be read or written.
class SecureStorageException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Where a secret is kept: the operating system's keychain, or the owner-only file beside the
// data where no keychain can be reached.
enum class SecretPlace { Unknown, Keychain, OwnerFile };

// Small named secrets kept outside the record store. Every failure reaches the caller.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;
    virtual std::optional<QString> read(const QString& name) = 0;
    virtual void write(const QString& name, const QString& value) = 0;
    virtual void remove(const QString& name) = 0;
    // Where the entries of the latest successful call are kept.
    virtual SecretPlace place() const { return SecretPlace::Unknown; }

    static SecureStorage& instance();
    // Tests hand in a fake; nullptr returns to the platform store.
    static void setInstance(std::shared_ptr<SecureStorage> storage);
};

// The operating system's keychain (Secret Service on Linux, Credential Manager on Windows,
// Keychain on macOS) under the service name "DAVO". A keychain that cannot be reached, or does
// not answer within the wait, is a failure; a missing entry is not.
class KeychainSecureStorage : public SecureStorage {
public:
    explicit KeychainSecureStorage(QString service = QStringLiteral("DAVO"), int waitMs = 30000);
    std::optional<QString> read(const QString& name) override;
    void write(const QString& name, const QString& value) override;
    void remove(const QString& name) override;
    SecretPlace place() const override { return SecretPlace::Keychain; }

private:
    QString service_;
    int waitMs_;
};

// The keychain first; the owner-only file only while the keychain fails. An entry found in the
// file while the keychain works (kept there by an older version, or while the keychain was
// away) moves into the keychain and leaves the file once the keychain gives it back unchanged;
// if the move fails, the file keeps it and it is read from there.
class FallbackSecureStorage : public SecureStorage {
public:
    FallbackSecureStorage(std::shared_ptr<SecureStorage> keychain, std::shared_ptr<SecureStorage> file);
    std::optional<QString> read(const QString& name) override;
    void write(const QString& name, const QString& value) override;
    void remove(const QString& name) override;
    SecretPlace place() const override { return place_; }

private:
    std::shared_ptr<SecureStorage> keychain_;
    std::shared_ptr<SecureStorage> file_;
    SecretPlace place_ = SecretPlace::Unknown;
};

// A per-user file in the application-support folder, readable by its owner only; on Windows its
// content is additionally protected with the user's DPAPI key.
class FileSecureStorage : public SecureStorage {
public:
    explicit FileSecureStorage(QString filePath);
    std::optional<QString> read(const QString& name) override;
    void write(const QString& name, const QString& value) override;
    void remove(const QString& name) override;
    SecretPlace place() const override { return SecretPlace::OwnerFile; }

private:
    QHash<QString, QString> load() const;
    void save(const QHash<QString, QString>& entries) const;
    QString path_;
};

// Test double: entries in memory, standing for a working keychain.
class MemorySecureStorage : public SecureStorage {
public:
    std::optional<QString> read(const QString& name) override;
    void write(const QString& name, const QString& value) override;
    void remove(const QString& name) override;
    SecretPlace place() const override { return placeAnswer; }
    QHash<QString, QString> entries;
    SecretPlace placeAnswer = SecretPlace::Keychain;
};

// Test double: every call fails, as a locked or broken keychain would.
class FailingSecureStorage : public SecureStorage {
public:
    std::optional<QString> read(const QString& name) override;
    void write(const QString& name, const QString& value) override;
    void remove(const QString& name) override;
};

}  // namespace davo
