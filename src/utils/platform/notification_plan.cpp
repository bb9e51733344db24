#include "utils/platform/notification_plan.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QSaveFile>
#include <algorithm>
#include <stdexcept>

#include "utils/platform/app_folders.h"
#include "utils/platform/desktop_entry.h"

namespace davo::notification_plan {

namespace {

constexpr char kFormat[] = "davo-bildirim-plani";
constexpr int kVersion = 1;
constexpr QFileDevice::Permissions kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

QString timeText(const QDateTime& at) {
    const QDateTime local = at.toLocalTime();
    return local.date().toString(Qt::ISODate) + QLatin1Char('T') +
           local.time().toString(QStringLiteral("HH:mm:ss"));
}

std::optional<QDateTime> parseTime(const QString& text) {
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
        if (!lock_.tryLock(5000))
            throw std::runtime_error("Bildirim planı kilitli; daha sonra yeniden denenecek.");
    }

private:
    QLockFile lock_;
};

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
    QSaveFile file(planPath());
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

bool sameNotice(const ScheduledNotice& a, const ScheduledNotice& b) {
    return a.id == b.id && a.at == b.at && a.title == b.title && a.body == b.body;
}

}  // namespace

QString planPath() {
    return AppFolders::applicationSupport() + QLatin1Char('/') + QLatin1String(kFileName);
}

QString autostartPath() {
    return AppFolders::autostart() + QLatin1Char('/') + QLatin1String(kAutostartName);
}

ReadResult read() {
    QFile file(planPath());
    if (!file.exists()) return {};
    if (!file.open(QIODevice::ReadOnly)) return damaged(file.errorString());
    // A plan is a few hundred entries at most; anything far larger is not ours.
    if (file.size() > 4 * 1024 * 1024) return damaged(QStringLiteral("dosya çok büyük"));
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return damaged(QStringLiteral("JSON okunamadı"));
    const QJsonObject root = doc.object();
    if (root.value(QStringLiteral("format")).toString() != QLatin1String(kFormat) ||
        root.value(QStringLiteral("version")).toInt() != kVersion ||
        !root.value(QStringLiteral("entries")).isArray())
        return damaged(QStringLiteral("bu programın planı değil"));
    ReadResult r;
    r.status = ReadResult::Ok;
    for (const QJsonValue& v : root.value(QStringLiteral("entries")).toArray()) {
        const QJsonObject o = v.toObject();
        const QJsonValue id = o.value(QStringLiteral("id"));
        const std::optional<QDateTime> at = parseTime(o.value(QStringLiteral("time")).toString());
        if (!id.isDouble() || !at || !o.value(QStringLiteral("title")).isString() ||
            !o.value(QStringLiteral("text")).isString())
            return damaged(QStringLiteral("okunamayan bir girdi var"));
        r.entries.append({id.toInt(), o.value(QStringLiteral("title")).toString(),
                          o.value(QStringLiteral("text")).toString(), *at});
    }
    std::stable_sort(r.entries.begin(), r.entries.end(),
                     [](const ScheduledNotice& a, const ScheduledNotice& b) { return a.at < b.at; });
    return r;
}

void write(const QList<ScheduledNotice>& entries) {
    WriteLock lock;
    writeUnlocked(entries);
}

void dropShown(const QList<ScheduledNotice>& shown) {
    WriteLock lock;
    ReadResult now = read();
    if (now.status != ReadResult::Ok) return;  // switched off or replaced by something unreadable
    const qsizetype before = now.entries.size();
    now.entries.removeIf([&](const ScheduledNotice& n) {
        return std::any_of(shown.begin(), shown.end(),
                           [&](const ScheduledNotice& s) { return sameNotice(n, s); });
    });
    if (now.entries.size() != before) writeUnlocked(now.entries);
}

void remove() {
    WriteLock lock;
    QFile::remove(planPath());
}

void writeAutostart(const QString& program) {
    const QString text = QStringLiteral(
                             "[Desktop Entry]\n"
                             "Type=Application\n"
                             "Name=DAVO bildirimleri\n"
                             "Comment=Planlanan DAVO hatırlatmalarını program kapalıyken de gösterir\n"
                             "Exec=%1 %2\n"
                             "NoDisplay=true\n"
                             "Terminal=false\n"
                             "X-GNOME-Autostart-enabled=true\n")
                             .arg(desktop_entry::quotedProgram(program), QLatin1String(kHelperArgument));
    desktop_entry::write(autostartPath(), text, QStringLiteral("Oturum açılış kaydı yazılamadı: "));
}

void removeAutostart() {
    QFile::remove(autostartPath());
}

}  // namespace davo::notification_plan
