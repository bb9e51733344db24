#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>
#include <memory>
#include <stdexcept>
#include <utility>

namespace davo {

class StagingCipher;

// One entry of a box as the backup takes it: the key as text (an integer key as its digits) and
// the value as stored.
using BoxEntry = std::pair<QString, QVariant>;

// A box as dumped into data.json: its name and its entries in key order.
struct BoxDump {
    QString name;
    QList<BoxEntry> entries;
};

// A stored value that has no JSON form (a date-time, a colour, an infinite number); the text names
// its box and key.
class BackupJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Streams data.json of a backup to a file, one record at a time, so the whole text is never held:
//
//   {
//   "formatVersion":2,            <- value: one member per call, each on a new line
//   "menuNodes":[                 <- list: one element per line, "[]" when empty
//   {...},
//   {...}],
//   "codeLists":{                 <- map: one member per line, "{}" when empty
//   "id":[...]},
//   "boxes":{                     <- nested: one box per line, its entries as with map
//   "be_settings":{
//   "k":...}}
//   }
//
// Records are compact JSON. Every 262,144 bytes the text is handed to the file and the event loop
// gets a turn, so a large backup never holds the UI thread for long. Objects built as an
// OrderedRecord keep their member order.
class BackupJsonWriter {
public:
    static constexpr qsizetype kFlushBytes = 262144;

    // Creates (or truncates) the file and writes the opening brace; throws std::runtime_error
    // when the file cannot be written. With a staging key the file holds the text enciphered
    // (StagingCipher), never as plain text.
    explicit BackupJsonWriter(const QString& path, const QByteArray& stagingKey = {});
    ~BackupJsonWriter();

    QCoro::Task<void> value(const QString& key, const QVariant& value);
    // The values of the records only; `box` names the source in an error.
    QCoro::Task<void> list(const QString& key, const QString& box, const QList<BoxEntry>& records);
    QCoro::Task<void> map(const QString& key, const QString& box, const QList<BoxEntry>& entries);
    QCoro::Task<void> nested(const QString& key, const QList<BoxDump>& boxes);
    // Ends the object, flushes and closes the file.
    QCoro::Task<void> close();

private:
    void key(const QString& name);
    QCoro::Task<void> entries(const QString& box, const QList<BoxEntry>& entries);
    void encode(const QString& box, const QString& key, const QVariant& value);
    bool due() const { return buffer_.size() >= kFlushBytes; }
    void writeOut();
    QCoro::Task<void> flush();

    QFile file_;
    std::unique_ptr<StagingCipher> cipher_;
    QByteArray buffer_;
    bool first_ = true;
};

}  // namespace davo
