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

// Small named secrets kept outside the record store. Every failure reaches the caller.
class SecureStorage {
public:
    virtual ~SecureStorage() = default;
    virtual std::optional<QString> read(const QString& name) = 0;
    virtual void write(const QString& name, const QString& value) = 0;
    virtual void remove(const QString& name) = 0;

    static SecureStorage& instance();
    // Tests hand in a fake; nullptr returns to the platform store.
    static void setInstance(std::shared_ptr<SecureStorage> storage);
};

// The platform store: a per-user file in the application-support folder, readable by its owner
// only; on Windows its content is additionally protected with the user's DPAPI key.
class FileSecureStorage : public SecureStorage {
public:
    explicit FileSecureStorage(QString filePath);
    std::optional<QString> read(const QString& name) override;
    void write(const QString& name, const QString& value) override;
    void remove(const QString& name) override;

private:
    QHash<QString, QString> load() const;
    void save(const QHash<QString, QString>& entries) const;
    QString path_;
};

// Test double: entries in memory.
class MemorySecureStorage : public SecureStorage {
public:
    std::optional<QString> read(const QString& name) override;
    void write(const QString& name, const QString& value) override;
    void remove(const QString& name) override;
    QHash<QString, QString> entries;
};

// Test double: every call fails, as a locked or broken keychain would.
class FailingSecureStorage : public SecureStorage {
public:
    std::optional<QString> read(const QString& name) override;
    void write(const QString& name, const QString& value) override;
    void remove(const QString& name) override;
};

}  // namespace davo
