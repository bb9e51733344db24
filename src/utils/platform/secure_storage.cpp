/*
 * Keeps named secrets in the operating system's keychain, with a JSON file as second choice.
 * Unless a store was handed in, instance() builds a FallbackSecureStorage over both; its reads
 * move entries found in the file into the keychain, and place_ records which store served the
 * latest successful read or write. Keychain jobs are asynchronous, so runJob() turns each into a
 * blocking call with a time limit. The fallback catches SecureStorageException only, so the stores
 * below it must report their failures as that type.
 */
#include "utils/platform/secure_storage.h"

#include <qt6keychain/keychain.h>

#include <QEventLoop>
#include <QFile>
#include <QFileDevice>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QTimer>

#include "utils/atomic_file.h"
#include "utils/platform/app_folders.h"
#include "utils/test_resets.h"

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
// Encrypts or decrypts with DPAPI, depending on the flag. The input is only read, which is why
// casting its const away is harmless. DPAPI allocates the output itself, so it is copied into the
// result before LocalFree releases it.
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
    // Built on first use, so a store handed in through setInstance() beforehand means the keychain
    // and the file are not touched.
    if (!s)
        s = std::make_shared<FallbackSecureStorage>(
            std::make_shared<KeychainSecureStorage>(),
            std::make_shared<FileSecureStorage>(AppFolders::applicationSupport() + "/secure_storage.dat"));
    return *s;
}

namespace {

struct KeychainAnswer {
    // Tells an answer from a timeout; error cannot, because it starts as NoError.
    bool done = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString value;
};

// Runs one keychain job to its end. The keychain answers asynchronously (over D-Bus on Linux);
// start-up needs the answer before it goes on, so the wait runs a local event loop, bounded so
// that a keychain that never answers counts as failed.
KeychainAnswer runJob(QKeychain::Job* job, int waitMs) {
    // Shared with the callback, because a job that answers after the time limit still writes here
    // when runJob() has already thrown.
    auto answer = std::make_shared<KeychainAnswer>();
    QEventLoop loop;
    // Becomes null when the loop is destroyed on return, so a late answer does not call quit() on
    // a dead object.
    QPointer<QEventLoop> waiting(&loop);
    job->setAutoDelete(true);  // a job that outlives the wait deletes itself when it ends
    QObject::connect(job, &QKeychain::Job::finished, job, [answer, waiting](QKeychain::Job* j) {
        answer->done = true;
        answer->error = j->error();
        answer->errorText = j->errorString();
        if (auto* read = qobject_cast<QKeychain::ReadPasswordJob*>(j)) answer->value = read->textData();
        if (waiting) waiting->quit();
    });
    // With the loop as context, the timer's call is dropped once the loop is gone.
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    job->start();
    // A job may finish inside start(); quit() has no effect before exec(), so entering the loop
    // then would sit out the whole wait. Clicks and keys are held back meanwhile, but timers and
    // other events still run, so other code can execute during this call.
    if (!answer->done) loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!answer->done) throw SecureStorageException("Anahtar zinciri yanıt vermedi.");
    return *answer;
}

[[noreturn]] void keychainFailed(const KeychainAnswer& answer) {
    Q_UNUSED(answer);
    // The keychain's own text is in English and says little to a pharmacist.
    throw SecureStorageException("Anahtar zincirine erişilemedi.");
}

}  // namespace

KeychainSecureStorage::KeychainSecureStorage(QString service, int waitMs)
    : service_(std::move(service)), waitMs_(waitMs) {}

std::optional<QString> KeychainSecureStorage::read(const QString& name) {
    auto* job = new QKeychain::ReadPasswordJob(service_);
    job->setKey(name);
    const KeychainAnswer answer = runJob(job, waitMs_);
    // A missing entry must not throw, or FallbackSecureStorage would take it for a broken keychain
    // and skip moving the file's entry over.
    if (answer.error == QKeychain::EntryNotFound) return std::nullopt;
    if (answer.error != QKeychain::NoError) keychainFailed(answer);
    return answer.value;
}

void KeychainSecureStorage::write(const QString& name, const QString& value) {
    auto* job = new QKeychain::WritePasswordJob(service_);
    job->setKey(name);
    job->setTextData(value);
    const KeychainAnswer answer = runJob(job, waitMs_);
    if (answer.error != QKeychain::NoError) keychainFailed(answer);
}

void KeychainSecureStorage::remove(const QString& name) {
    auto* job = new QKeychain::DeletePasswordJob(service_);
    job->setKey(name);
    const KeychainAnswer answer = runJob(job, waitMs_);
    // Removing an absent entry counts as success, so remove() can be repeated.
    if (answer.error != QKeychain::NoError && answer.error != QKeychain::EntryNotFound)
        keychainFailed(answer);
}

FallbackSecureStorage::FallbackSecureStorage(std::shared_ptr<SecureStorage> keychain,
                                             std::shared_ptr<SecureStorage> file)
    : keychain_(std::move(keychain)), file_(std::move(file)) {}

std::optional<QString> FallbackSecureStorage::read(const QString& name) {
    std::optional<QString> kept;
    try {
        kept = keychain_->read(name);
    } catch (const SecureStorageException&) {
        // If the file fails as well, its exception reaches the caller and place_ keeps its earlier
        // value, since it is set only after the read.
        const auto value = file_->read(name);
        place_ = SecretPlace::OwnerFile;
        return value;
    }
    if (kept) {
        place_ = SecretPlace::Keychain;
        return kept;
    }
    // The keychain works but lacks the entry, so the file is consulted; a damaged file therefore
    // raises an error here even though the keychain is fine.
    const auto inFile = file_->read(name);
    if (!inFile) {
        // Neither store has it, and the working keychain is where a later write would go first.
        place_ = SecretPlace::Keychain;
        return std::nullopt;
    }
    // Into the keychain; the file lets go only once the keychain holds exactly the same.
    try {
        keychain_->write(name, *inFile);
        // Read back rather than trusting write() alone: a missing or altered value compares
        // unequal, and the file then keeps its copy. A move thus costs up to three keychain jobs,
        // each with its own time limit.
        if (keychain_->read(name) == inFile) {
            place_ = SecretPlace::Keychain;
            try {
                file_->remove(name);
            } catch (const SecureStorageException&) {
                // Left in the file too: read from the keychain all the same, tried again next time.
            }
            return inFile;
        }
    } catch (const SecureStorageException&) {
    }
    // Reached when the keychain refused the write, failed the read-back or returned something
    // different; the file still holds the value.
    place_ = SecretPlace::OwnerFile;
    return inFile;
}

void FallbackSecureStorage::write(const QString& name, const QString& value) {
    try {
        keychain_->write(name, value);
    } catch (const SecureStorageException&) {
        // A failure here is not caught, so the caller learns that neither store took the value.
        file_->write(name, value);
        place_ = SecretPlace::OwnerFile;
        return;
    }
    place_ = SecretPlace::Keychain;
    // The file is cleaned only after the keychain accepted the value, and a failure to clean it
    // does not undo a write that succeeded.
    try {
        file_->remove(name);  // no older copy stays behind in the file
    } catch (const SecureStorageException&) {
    }
}

// Tries both stores, since an entry may be in either. One success is enough; when both fail, the
// file's exception is the one rethrown.
void FallbackSecureStorage::remove(const QString& name) {
    bool removed = false;
    try {
        keychain_->remove(name);
        removed = true;
    } catch (const SecureStorageException&) {
    }
    try {
        file_->remove(name);
        removed = true;
    } catch (const SecureStorageException&) {
        if (!removed) throw;
    }
}

void SecureStorage::setInstance(std::shared_ptr<SecureStorage> storage) {
    current() = std::move(storage);
}

FileSecureStorage::FileSecureStorage(QString filePath) : path_(std::move(filePath)) {}

QHash<QString, QString> FileSecureStorage::load() const {
    QFile f(path_);
    // No file yet means an empty store, which lets the first write() create it.
    if (!f.exists()) return {};
    if (!f.open(QIODevice::ReadOnly)) throw SecureStorageException("Güvenli depo okunamadı.");
    QByteArray bytes = f.readAll();
#ifdef Q_OS_WIN
    bytes = protect(bytes, false);
#endif
    QJsonParseError err{};
    const auto doc = QJsonDocument::fromJson(bytes, &err);
    // Throws instead of returning an empty set, because write() saves whatever load() returned
    // plus one entry and would otherwise replace a damaged store. An empty file and a JSON array
    // both end up here.
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        throw SecureStorageException("Güvenli depo bozuk.");
    QHash<QString, QString> entries;
    const auto obj = doc.object();
    // A value that is not a JSON string is read as an empty string.
    for (auto it = obj.begin(); it != obj.end(); ++it) entries.insert(it.key(), it.value().toString());
    return entries;
}

// Rewrites the whole store, so entries must be the complete set from load() with the change
// applied.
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
        // Translated so that callers catching SecureStorageException, FallbackSecureStorage among
        // them, also see write failures.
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
    // Saves only when something was taken out, so removing an unknown name neither rewrites nor
    // creates the file.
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

// Throws the same type as the real stores, so a FallbackSecureStorage given this as its keychain
// turns to its file.
std::optional<QString> FailingSecureStorage::read(const QString&) {
    throw SecureStorageException("Güvenli depo kullanılamıyor.");
}
void FailingSecureStorage::write(const QString&, const QString&) {
    throw SecureStorageException("Güvenli depo kullanılamıyor.");
}
void FailingSecureStorage::remove(const QString&) {
    throw SecureStorageException("Güvenli depo kullanılamıyor.");
}

namespace {
const TestResets::On kTestReset(ResetStage::Seams, [] {
    // Never the real keychain: a test that needs another store hands in its own.
    SecureStorage::setInstance(std::make_shared<MemorySecureStorage>());
});
}  // namespace

}  // namespace davo
