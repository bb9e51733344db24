#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

namespace davo {

// What a backup stages on disk before it goes into the ZIP (data.json, documents) is kept
// enciphered under a key that lives only in memory for that one backup: a backup killed half-way
// leaves nothing readable behind. AES-256-CTR; a staged file is its 16-byte starting counter
// followed by the enciphered bytes, so it is as long as the plain text plus 16.
class StagingCipher {
public:
    static constexpr int kHeaderBytes = 16;

    // A fresh random key (32 bytes).
    static QByteArray newKey();
    // For writing: a random starting counter, written first into the staged file.
    explicit StagingCipher(const QByteArray& key);
    // For reading: the starting counter read from the staged file.
    StagingCipher(const QByteArray& key, const QByteArray& counter);
    ~StagingCipher();
    StagingCipher(const StagingCipher&) = delete;
    StagingCipher& operator=(const StagingCipher&) = delete;

    const QByteArray& counter() const { return counter_; }
    // Enciphers or deciphers (the same in this mode) the next bytes of the stream, in place.
    void apply(char* data, qsizetype size);
    void apply(QByteArray& data) { apply(data.data(), data.size()); }

private:
    QByteArray counter_;
    struct Context;
    std::unique_ptr<Context> context_;
};

// Writes a whole staged file: counter, then the enciphered bytes; owner-only. Throws
// std::runtime_error with a Turkish text.
void writeStagedFile(const QString& path, const QByteArray& key, QByteArray bytes);

}  // namespace davo
