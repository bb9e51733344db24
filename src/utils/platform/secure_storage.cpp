#include "utils/platform/secure_storage.h"

#include <QFile>
#include <QFileDevice>
#include <QJsonDocument>
#include <QJsonObject>

#include "utils/atomic_file.h"
#include "utils/platform/app_folders.h"

#ifdef Q_OS_WIN
#include <dpapi.h>
#include <windows.h>
#endif

namespace davo {

namespace {
std::shared_ptr<SecureStorage>& current() {
    static std::shared_ptr<SecureStorage> storage;
    return storage;
}

#ifdef Q_OS_WIN
QByteArray protect(const QByteArray& plain, bool encrypt) {
    DATA_BLOB in{static_cast<DWORD>(plain.size()), reinterpret_cast<BYTE*>(const_cast<char*>(plain.data()))};
    DATA_BLOB out{};
    const BOOL ok = encrypt ? CryptProtectData(&in, L"DAVO", nullptr, nullptr, nullptr, 0, &out)
                            : CryptUnprotectData(&in, nullptr, nullptr, nullptr, nullptr, 0, &out);
    if (!ok) throw SecureStorageException("Güvenli depo korunamadı.");
    QByteArray result(reinterpret_cast<const char*>(out.pbData), static_cast<int>(out.cbData));
    LocalFree(out.pbData);
    return result;
}
#endif
}  // namespace

SecureStorage& SecureStorage::instance() {
    auto& s = current();
    if (!s) s = std::make_shared<FileSecureStorage>(AppFolders::applicationSupport() + "/secure_storage.dat");
    return *s;
}

void SecureStorage::setInstance(std::shared_ptr<SecureStorage> storage) {
    current() = std::move(storage);
}

FileSecureStorage::FileSecureStorage(QString filePath) : path_(std::move(filePath)) {}

QHash<QString, QString> FileSecureStorage::load() const {
    QFile f(path_);
    if (!f.exists()) return {};
    if (!f.open(QIODevice::ReadOnly)) throw SecureStorageException("Güvenli depo okunamadı.");
    QByteArray bytes = f.readAll();
#ifdef Q_OS_WIN
    bytes = protect(bytes, false);
#endif
    QJsonParseError err{};
    const auto doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw SecureStorageException("Güvenli depo bozuk.");
    QHash<QString, QString> entries;
    const auto obj = doc.object();
    for (auto it = obj.begin(); it != obj.end(); ++it) entries.insert(it.key(), it.value().toString());
    return entries;
}

void FileSecureStorage::save(const QHash<QString, QString>& entries) const {
    QJsonObject obj;
    for (auto it = entries.begin(); it != entries.end(); ++it) obj.insert(it.key(), it.value());
    QByteArray bytes = QJsonDocument(obj).toJson(QJsonDocument::Compact);
#ifdef Q_OS_WIN
    bytes = protect(bytes, true);
#endif
    try {
        writeFileAtomically(path_, bytes, true);
    } catch (const FileWriteError&) {
        throw SecureStorageException("Güvenli depoya yazılamadı.");
    }
}

std::optional<QString> FileSecureStorage::read(const QString& name) {
    const auto entries = load();
    auto it = entries.find(name);
    if (it == entries.end()) return std::nullopt;
    return it.value();
}

void FileSecureStorage::write(const QString& name, const QString& value) {
    auto entries = load();
    entries.insert(name, value);
    save(entries);
}

void FileSecureStorage::remove(const QString& name) {
    auto entries = load();
    if (entries.remove(name) > 0) save(entries);
}

std::optional<QString> MemorySecureStorage::read(const QString& name) {
    auto it = entries.find(name);
    if (it == entries.end()) return std::nullopt;
    return it.value();
}
void MemorySecureStorage::write(const QString& name, const QString& value) {
    entries.insert(name, value);
}
void MemorySecureStorage::remove(const QString& name) {
    entries.remove(name);
}

std::optional<QString> FailingSecureStorage::read(const QString&) {
    throw SecureStorageException("Güvenli depo kullanılamıyor.");
}
void FailingSecureStorage::write(const QString&, const QString&) {
    throw SecureStorageException("Güvenli depo kullanılamıyor.");
}
void FailingSecureStorage::remove(const QString&) {
    throw SecureStorageException("Güvenli depo kullanılamıyor.");
}

}  // namespace davo
