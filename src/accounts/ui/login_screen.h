#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>

class QBoxLayout;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace davo {

// "Giriş Yap": name or e-mail and password. Pushed as a page on a Navigator; it pops itself with
// true after a completed login (or a registration started from it) and pops nothing otherwise.
// A login with the default password must set a new one first; after a login an account without a
// member profile is offered a recovery code.
class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(QWidget* parent = nullptr);

    // The forced change after a login with the default password: true once the new password was
    // stored and the account is logged in.
    static bool askForcedPasswordChange(QWidget* context);

public Q_SLOTS:
    void submit();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QCoro::Task<void> openRegistration();
    void forgotPassword();
    void setError(const QString& text);
    void placeRememberRow();
    void finish();

    QLineEdit* username_;
    QLineEdit* password_;
    QCheckBox* remember_;
    QPushButton* forgot_;
    QBoxLayout* rememberRow_;
    QLabel* error_;
    QPushButton* register_;
    bool focused_ = false;
};

}  // namespace davo
