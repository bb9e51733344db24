#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace davo {

class Navigator;

// The whole-window screen shown instead of the shell while membership is required and nobody is
// logged in. It holds its own navigator, so the login and registration pages it opens stand
// above it; once someone logs in, whoever shows the gate (listening to AuthController) replaces
// it.
class MembershipGateScreen : public QWidget {
    Q_OBJECT
public:
    explicit MembershipGateScreen(QWidget* parent = nullptr);

    Navigator* navigator() const { return navigator_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void refresh();

    Navigator* navigator_;
    QLabel* text_;
    QPushButton* register_;
};

}  // namespace davo
