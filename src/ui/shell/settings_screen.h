#pragma once

#include <QWidget>

class QHBoxLayout;
class QLabel;
class QMouseEvent;
class QVBoxLayout;

namespace davo {

class AppBar;

// "Ayarlar ve Yetkilendirme": login and appearance while nobody is logged in; otherwise the
// account, notifications, content and data, and backup rows. Rebuilt on every login and logout
// and after each action.
class SettingsScreen : public QWidget {
    Q_OBJECT
public:
    explicit SettingsScreen(QWidget* parent = nullptr);
    void rebuild();

private:
    QWidget* loggedOutBody();
    QWidget* loggedInBody();
    void push(QWidget* screen);
    void onRecallSwitched(bool on);
    void onPushSwitched(bool on);

    QVBoxLayout* layout_;
    QWidget* body_ = nullptr;
};

// The settings row: icon, title, subtitle, an optional trailing control; tapping runs the action.
class SettingsTile : public QWidget {
    Q_OBJECT
public:
    SettingsTile(const QString& key, const QString& icon, const QString& title, const QString& subtitle,
                 QWidget* parent = nullptr);
    void setTrailing(QWidget* trailing);
    QString title() const;
    QString subtitle() const;

Q_SIGNALS:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QLabel* title_;
    QLabel* subtitle_;
    QHBoxLayout* row_;
};

}  // namespace davo
