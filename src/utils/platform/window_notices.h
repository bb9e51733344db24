#pragma once

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

namespace davo {

// Notifications kept inside the program's window, for a desktop that cannot show them (no
// notification service) or can show only one at a time (a tray message replaces the last).
// Newest first; a notice with an id already listed replaces it.
class WindowNotices : public QObject {
    Q_OBJECT
public:
    struct Notice {
        int id = 0;
        QString title;
        QString body;
        QDateTime at;
    };
    static constexpr int kMaxNotices = 50;

    static WindowNotices& instance();
    void add(int id, const QString& title, const QString& body);
    QList<Notice> all() const { return notices_; }
    void clear();

Q_SIGNALS:
    void changed();

private:
    QList<Notice> notices_;
};

}  // namespace davo
