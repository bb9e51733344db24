#pragma once

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QFile>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>

#include "backup/backup_work.h"

namespace davo {

class DataBox;
class StagingCipher;

// One entry of a box as the backup takes it: the key as text (an integer key as its digits) and
// the value as stored.
using BoxEntry = std::pair<QString, QVariant>;

// Which entries of a box go in, by their value; an empty filter takes every entry.
using BoxEntryFilter = std::function<bool(const QVariant& value)>;

// A stored value that has no JSON form (a date-time, a colour, an infinite number); the text names
// its box and key.
class BackupJsonError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Streams data.json of a backup to a file, one record at a time, so the whole text is never held,
// nor a box as Qt values: a box is read one entry at a time, in key order, as it is written.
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
// gets a turn, as it does whenever the UI thread has been held for a slice, so a large backup
// never holds the UI thread for long. Objects built as an OrderedRecord keep their member order.
// A box given as none writes as empty; an entry removed while its box is written is left out.
class BackupJsonWriter {
public:
    static constexpr qsizetype kFlushBytes = 262144;

    // Creates (or truncates) the file and writes the opening brace; throws std::runtime_error
    // when the file cannot be written. With a staging key the file holds the text enciphered
    // (StagingCipher), never as plain text.
    explicit BackupJsonWriter(const QString& path, const QByteArray& stagingKey = {});
    ~BackupJsonWriter();

    QCoro::Task<void> value(const QString& key, const QVariant& value);
    // The values of the entries `keep` takes only.
    QCoro::Task<void> list(const QString& key, const DataBox* box, const BoxEntryFilter& keep = {});
    QCoro::Task<void> map(const QString& key, const DataBox* box);
    // Entries at hand; `box` names their source in an error.
    QCoro::Task<void> map(const QString& key, const QString& box, const QList<BoxEntry>& entries);
    // One member per box, by its name.
    QCoro::Task<void> nested(const QString& key, const QList<const DataBox*>& boxes);
    // Ends the object, flushes and closes the file.
    QCoro::Task<void> close();

    // The bytes of an attachment record go where `entry` puts them (an entry of the backup of their
    // own), and the record's "bytes" names that entry: {"zipEntry": name}. As numbers in the text they
    // would take nearly four times their size there, and more than a restore reads.
    using BytesEntry = std::function<QString(const QByteArray& bytes)>;
    void setAttachmentBytes(const QString& box, BytesEntry entry);

private:
    void key(const QString& name);
    // Every entry of the box that `keep` takes, as `withKeys` says: the members of an object or
    // the elements of a list.
    QCoro::Task<void> entries(const DataBox* box, const BoxEntryFilter& keep, bool withKeys);
    QCoro::Task<void> yieldWhenDue();
    void encode(const QString& box, const QString& key, const QVariant& value);
    bool due() const { return buffer_.size() >= kFlushBytes; }
    void writeOut();
    QCoro::Task<void> flush();

    QString bytesBox_;
    BytesEntry bytesEntry_;
    QFile file_;
    std::unique_ptr<StagingCipher> cipher_;
    QByteArray buffer_;
    UiTurn turn_;
    bool first_ = true;
};

}  // namespace davo
