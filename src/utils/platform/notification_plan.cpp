/*
 * Stores the scheduled notifications as one JSON file and manages the desktop entry that starts
 * the helper at login. write(), dropShown() and remove() change the plan under a lock file beside
 * it. read() takes no lock: a new plan is renamed into place whole, so a reader gets the old or
 * the new one, not a mixture. What is read is checked as a file, then as JSON, then entry by
 * entry. stamp() lets a watcher notice a replaced plan without parsing it.
 */
#include "utils/platform/notification_plan.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <QSet>
#include <algorithm>
#include <stdexcept>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#endif

#include "utils/platform/app_folders.h"
#include "utils/platform/desktop_entry.h"

namespace davo::notification_plan {

namespace {

constexpr char kFormat[] = "davo-bildirim-plani";
constexpr int kVersion = 1;
// Keeps the texts private and fits readPlanBytes(), which on Unix refuses a plan that group or
// others can write.
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// A plan is a few hundred entries at most; anything far larger is not ours.
constexpr qint64 kMaxPlanBytes = 4 * 1024 * 1024;

// While true, writeUnlocked() throws before it opens the file; set through failWritesForTests().
bool& writesFail() {
    static bool fail = false;
    return fail;
}

// Writes local wall-clock time without a zone, in the form parseTime() expects. Milliseconds are
// dropped: 08:30:00.500 comes back as 08:30:00, and noticeKey() then differs from that of the
// original entry.
QString timeText(const QDateTime& at) {
    const QDateTime local = at.toLocalTime();
    return local.date().toString(Qt::ISODate) + QLatin1Char('T') +
           local.time().toString(QStringLiteral("HH:mm:ss"));
}

std::optional<QDateTime> parseTime(const QString& text) {
    // Ten characters of date, the T at index 10 and eight of time make 19. The size is tested
    // first so that text[10] is in range.
    if (text.size() != 19 || text[10] != QLatin1Char('T')) return std::nullopt;
    const QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
    if (!date.isValid() || !time.isValid()) return std::nullopt;
    return QDateTime(date, time);
}

// Program and helper both rewrite the plan; the lock keeps one read-modify-write whole.
class WriteLock {
public:
    WriteLock() : lock_(planPath() + QStringLiteral(".lock")) {
        lock_.setStaleLockTime(10000);
        // Waits up to 5 seconds for the other writer, then throws; a lock file older than 10
        // seconds counts as abandoned.
        if (!lock_.tryLock(5000))
            throw std::runtime_error("Bildirim planı kilitli; daha sonra yeniden denenecek.");
    }

private:
    // Released by its destructor, so the lock also ends when a write throws.
    QLockFile lock_;
};

// The caller must hold a WriteLock. dropShown() needs this form because write() would wait for the
// lock dropShown() itself holds.
void writeUnlocked(const QList<ScheduledNotice>& entries) {
    QJsonArray list;
    for (const ScheduledNotice& n : entries)
        list.append(QJsonObject{{QStringLiteral("id"), n.id},
                                {QStringLiteral("title"), n.title},
                                {QStringLiteral("text"), n.body},
                                {QStringLiteral("time"), timeText(n.at)}});
    const QJsonObject root{{QStringLiteral("format"), QString::fromLatin1(kFormat)},
                           {QStringLiteral("version"), kVersion},
                           {QStringLiteral("entries"), list}};
    if (writesFail()) throw std::runtime_error("Bildirim planı yazılamadı: dosya salt okunur.");
    QSaveFile file(planPath());
    // The permissions are set before the texts go into the temporary file. A failure at any step
    // skips commit(), so the previous plan stays in place.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(kOwnerOnly) ||
        file.write(QJsonDocument(root).toJson(QJsonDocument::Compact)) < 0 || !file.commit())
        throw std::runtime_error(
            QStringLiteral("Bildirim planı yazılamadı: %1").arg(file.errorString()).toStdString());
}

ReadResult damaged(const QString& why) {
    ReadResult r;
    r.status = ReadResult::Damaged;
    r.problem = why;
    return r;
}

// Missing is kept apart from Refused because having no plan is a normal state, while a refused
// file is reported as damaged with a reason.
enum class Opened { Ok, Missing, Refused };

// The plan's bytes, taken only from a regular file of this user that others cannot write: a link,
// a device or a pipe put in its place is refused without being followed, waited on or read.
Opened readPlanBytes(const QString& path, QByteArray* bytes, QString* why) {
#ifdef Q_OS_UNIX
    // O_NOFOLLOW makes a link at this path fail with ELOOP, O_NONBLOCK keeps open() from waiting
    // for a pipe's writer, and O_CLOEXEC keeps the descriptor out of programs started later.
    const int fd =
        ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) return Opened::Missing;
        *why = errno == ELOOP ? QStringLiteral("dosya değil, bir bağlantı")
                              : QString::fromLocal8Bit(std::strerror(errno));
        return Opened::Refused;
    }
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat info {};
    // Asks about the open descriptor, not the path, so the checks concern the very file that is
    // read even if the path is replaced meanwhile.
    if (fstat(fd, &info) != 0) {
        *why = QString::fromLocal8Bit(std::strerror(errno));
        return Opened::Refused;
    }
    if (!S_ISREG(info.st_mode)) {
        *why = QStringLiteral("sıradan bir dosya değil");
        return Opened::Refused;
    }
    if (info.st_uid != geteuid()) {
        *why = QStringLiteral("başka bir kullanıcının dosyası");
        return Opened::Refused;
    }
    if (info.st_mode & (S_IWGRP | S_IWOTH)) {
        *why = QStringLiteral("başkaları da yazabiliyor");
        return Opened::Refused;
    }
    // One byte more than allowed tells a full file from one too large: exactly 4194304 bytes pass,
    // while a longer file fills 4194305 and is refused below without reading the rest.
    bytes->resize(kMaxPlanBytes + 1);
    qint64 have = 0;
    // One read() may give fewer bytes than asked or be interrupted by a signal, so this goes on
    // until the buffer is full or the file ends.
    while (have < bytes->size()) {
        const ssize_t n = ::read(fd, bytes->data() + have, size_t(bytes->size() - have));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            *why = QString::fromLocal8Bit(std::strerror(errno));
            return Opened::Refused;
        }
        if (n == 0) break;
        have += n;
    }
    // Cuts off the unused part of the buffer, which would otherwise reach the JSON parser as
    // trailing bytes.
    bytes->truncate(have);
#else
    QFile file(path);
    if (!file.exists()) return Opened::Missing;
    if (!file.open(QIODevice::ReadOnly)) {
        *why = file.errorString();
        return Opened::Refused;
    }
    *bytes = file.read(kMaxPlanBytes + 1);
#endif
    if (bytes->size() > kMaxPlanBytes) {
        *why = QStringLiteral("dosya çok büyük");
        return Opened::Refused;
    }
    return Opened::Ok;
}

}  // namespace

QString planPath() {
    return AppFolders::applicationSupport() + QLatin1Char('/') + QLatin1String(kFileName);
}

QString autostartPath() {
    return AppFolders::autostart() + QLatin1Char('/') + QLatin1String(kAutostartName);
}

ReadResult read() {
    QByteArray bytes;
    QString why;
    switch (readPlanBytes(planPath(), &bytes, &why)) {
        case Opened::Missing:
            return {};
        case Opened::Refused:
            return damaged(why);
        case Opened::Ok:
            break;
    }
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return damaged(QStringLiteral("JSON okunamadı"));
    const QJsonObject root = doc.object();
    // toInt() gives 0 for a version that is absent or not a number, so such a file fails the
    // comparison with 1 as well.
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(kFormat) ||
        root.value(QStringLiteral("version")).toInt() != kVersion ||
        !root.value(QStringLiteral("entries")).isArray())
        return damaged(QStringLiteral("bu programın planı değil"));
    ReadResult r;
    r.status = ReadResult::Ok;
    for (const QJsonValue& v : root.value(QStringLiteral("entries")).toArray()) {
        // A value that is not an object becomes an empty one here, fails the id test below and is
        // counted as skipped.
        const QJsonObject o = v.toObject();
        const QJsonValue id = o.value(QStringLiteral("id"));
        const std::optional<QDateTime> at = parseTime(o.value(QStringLiteral("time")).toString());
        if (!id.isDouble() || !at || !o.value(QStringLiteral("title")).isString() ||
            !o.value(QStringLiteral("text")).isString()) {
            ++r.skipped;  // one bad entry does not silence the rest
            continue;
        }
        r.entries.append({id.toInt(), o.value(QStringLiteral("title")).toString(),
                          o.value(QStringLiteral("text")).toString(), *at});
    }
    // The helper takes the first entry not yet due as its next wake, so the order by time matters.
    // Entries of the same moment keep their order in the file.
    std::stable_sort(r.entries.begin(), r.entries.end(),
                     [](const ScheduledNotice& a, const ScheduledNotice& b) { return a.at < b.at; });
    return r;
}

void write(const QList<ScheduledNotice>& entries) {
    WriteLock lock;
    writeUnlocked(entries);
}

// Reads the plan again under the lock instead of writing back what the caller read earlier, so
// entries the program has added since then survive and only those with a matching key go.
void dropShown(const QList<ScheduledNotice>& shown) {
    WriteLock lock;
    ReadResult now = read();
    if (now.status != ReadResult::Ok) return;  // switched off or replaced by something unreadable
    QSet<QString> gone;
    for (const ScheduledNotice& s : shown) gone.insert(noticeKey(s));
    const qsizetype before = now.entries.size();
    now.entries.removeIf([&](const ScheduledNotice& n) { return gone.contains(noticeKey(n)); });
    // With nothing removed the file is left alone, so its stamp stays the same and the helper does
    // not reload for nothing.
    if (now.entries.size() != before) writeUnlocked(now.entries);
}

void remove() {
    // Without the lock, a dropShown() that had already read the plan could write it back after the
    // removal. Now it either finishes first or finds the plan missing and returns.
    WriteLock lock;
    QFile::remove(planPath());
}

// Describes the plan's state by file data alone; empty means there is none. On Unix the inode and
// the nanosecond times reveal a replacement of equal size, and lstat() describes a link itself,
// which read() would not follow either.
QByteArray stamp() {
#ifdef Q_OS_UNIX
    struct stat info {};
    if (lstat(QFile::encodeName(planPath()).constData(), &info) != 0) return {};
    return QByteArray::number(qulonglong(info.st_dev)) + ':' + QByteArray::number(qulonglong(info.st_ino)) +
           ':' + QByteArray::number(qlonglong(info.st_size)) + ':' +
           QByteArray::number(qlonglong(info.st_mtim.tv_sec)) + '.' +
           QByteArray::number(qlonglong(info.st_mtim.tv_nsec)) + ':' +
           QByteArray::number(qlonglong(info.st_ctim.tv_sec)) + '.' +
           QByteArray::number(qlonglong(info.st_ctim.tv_nsec));
#else
    const QFileInfo info(planPath());
    if (!info.exists()) return {};
    return QByteArray::number(info.size()) + ':' +
           QByteArray::number(info.lastModified().toMSecsSinceEpoch());
#endif
}

// Joins all four fields, so an entry moved from 08:30 to 09:00 under the same id counts as new and
// is shown again. The separator keeps title "ab" with body "c" apart from "a" with "bc".
QString noticeKey(const ScheduledNotice& n) {
    return QString::number(n.id) + QLatin1Char('\x1f') + QString::number(n.at.toMSecsSinceEpoch()) +
           QLatin1Char('\x1f') + n.title + QLatin1Char('\x1f') + n.body;
}

void failWritesForTests(bool fail) {
    writesFail() = fail;
}

void writeAutostart(const QString& program) {
    const std::optional<QString> exec = desktop_entry::quotedProgram(program);
    // Thrown before anything is written, so an existing login entry stays unchanged.
    if (!exec)
        throw std::runtime_error(
            QStringLiteral("Oturum açılış kaydı yazılmadı: programın yolu satır sonu ya da denetim "
                           "karakteri içeriyor, masaüstü kaydına yazılamaz: %1")
                .arg(program)
                .toStdString());
    // The argument after the program is the one isNotificationHelperMode() looks for; without it
    // the login entry would not start the helper mode.
    const QString text = QStringLiteral(
                             "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=DAVO bildirimleri\n"
                             "Comment=Planlanan DAVO hatırlatmalarını program kapalıyken de gösterir\n"
                             "Exec=%1 %2\n"
                             "NoDisplay=true\n"
                             "Terminal=false\n"
                             "X-GNOME-Autostart-enabled=true\n")
                             .arg(*exec, QLatin1String(kHelperArgument));
    desktop_entry::write(autostartPath(), text, QStringLiteral("Oturum açılış kaydı yazılamadı: "));
}

void removeAutostart() {
    // The result is ignored, so removing an entry that does not exist is no error.
    QFile::remove(autostartPath());
}

}  // namespace davo::notification_plan
