#pragma once

#include <QList>
#include <QString>

#include "utils/platform/desktop_notifier.h"

namespace davo {

// The plan handed to the notification helper: a small file in the program's data folder, readable
// by its owner only, holding no more than each notification shows (id, title, text, time). Times
// are local wall-clock times without a zone, so 09:00 stays 09:00 after a zone or clock change.
namespace notification_plan {

inline constexpr char kFileName[] = "bildirim-plani.json";
inline constexpr char kAutostartName[] = "davo-bildirimler.desktop";
inline constexpr char kHelperArgument[] = "--bildirimler";

QString planPath();
QString autostartPath();

struct ReadResult {
    enum Status { Missing, Damaged, Ok };
    Status status = Missing;
    QList<ScheduledNotice> entries;  // in time order
    QString problem;                 // what made a file unreadable
    int skipped = 0;                 // entries that could not be read and were left out
};
// Reads the plan only when it is a regular file of this user that no one else can write, without
// following a link or waiting on a device or pipe, and never more than a plan can hold.
ReadResult read();

// What identifies the plan file as it stands now (device, inode, size, change time); empty when
// there is none. The helper's own lock files beside it leave this unchanged.
QByteArray stamp();

// One notice's identity, for telling what was shown already.
QString noticeKey(const ScheduledNotice& n);

// Replaces the plan in one step (a reader sees the old or the new file, never a part). Throws
// the file system's error in Turkish; the old plan then stays.
void write(const QList<ScheduledNotice>& entries);
// Takes out the entries that were shown, keeping everything written since.
void dropShown(const QList<ScheduledNotice>& shown);
void remove();

// Tests: every rewrite of the plan fails as one of a read-only plan would.
void failWritesForTests(bool fail);

// The login entry that starts `program` in helper mode.
void writeAutostart(const QString& program);
void removeAutostart();

}  // namespace notification_plan

}  // namespace davo
