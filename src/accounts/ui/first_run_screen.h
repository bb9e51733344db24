/*
 * Declares the form for the first account, which reports success through the callback it was
 * constructed with.
 */
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace davo {

// The first account of the installation: user name and password, twice.
class FirstRunScreen : public QWidget {
    Q_OBJECT
public:
    explicit FirstRunScreen(std::function<void()> onCreated, QWidget* parent = nullptr);

    bool isBusy() const { return busy_; }

public Q_SLOTS:
    void create();

private:
    void setPasswordsHidden(bool hidden);
    void setError(const QString& error);

    std::function<void()> onCreated_;
    QLineEdit* username_;
    QLineEdit* password_;
    QLineEdit* repeat_;
    QToolButton* eye_;
    QLabel* error_;
    QPushButton* submit_;
    // Set once the repeat matches and cleared on a refusal; after success it stays set.
    bool busy_ = false;
    bool hidden_ = true;
};

}  // namespace davo
