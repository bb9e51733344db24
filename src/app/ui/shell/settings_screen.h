#pragma once

#include <QWidget>

class QVBoxLayout;

namespace davo {

class AppBar;

// "Ayarlar ve Yetkilendirme": login and appearance while nobody is logged in; otherwise the rows
// the areas registered (account, notifications, content and data, backup). Rebuilt on every login and logout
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

    QVBoxLayout* layout_;
    QWidget* body_ = nullptr;
};

}  // namespace davo
