#pragma once

#include <QMainWindow>

namespace davo {

// Shown in place of the program when start-up failed: what went wrong, with the home folder
// already masked, and a way to copy it. There is no way back into the program but a restart.
class StartupFailureApp : public QMainWindow {
    Q_OBJECT
public:
    // alreadyRunning: another copy holds the data; the screen says so and advises no restore.
    StartupFailureApp(QString errorText, QString stackText, bool alreadyRunning = false,
                      QWidget* parent = nullptr);

    // What the copy button puts on the clipboard.
    QString clipboardText() const;

private:
    QString error_;
    QString stack_;
};

}  // namespace davo
