#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;

namespace davo {

// A plain user-name and password login, standing in for the accounts screens until they land.
// Pushed above another screen it closes itself after a login.
class PlainLoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit PlainLoginScreen(const QString& title, QWidget* parent = nullptr);

private:
    void submit();
    QLineEdit* username_;
    QLineEdit* password_;
    QLabel* error_;
};

}  // namespace davo
