#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace davo {

// Reports user activity inside one patient screen to PatientSession: pointer presses, the mouse
// wheel and key presses anywhere in the screen. It only watches: every event goes on unchanged.
// Key presses count too, so that typing a long form does not end in a lock that loses the input.
class PatientActivity : public QObject {
    Q_OBJECT
public:
    // Watches `screen` for as long as the screen lives.
    explicit PatientActivity(QWidget* screen);
    ~PatientActivity() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> screen_;
};

}  // namespace davo
