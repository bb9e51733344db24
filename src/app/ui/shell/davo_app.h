#pragma once

#include <QFont>
#include <QMainWindow>
#include <QTimer>

namespace davo {

// The program's main window. It keeps nothing of its own: the look follows the theme mode and
// the text scale of AppSettings. A new text scale applies at once; a new theme mode on the next
// turn of the event loop, so that quick switches are applied once.
class DavoApp : public QMainWindow {
    Q_OBJECT
public:
    explicit DavoApp(QWidget* parent = nullptr);
    ~DavoApp() override;

protected:
    // Closing the window asks first when an open form holds typed input that was not saved.
    void closeEvent(QCloseEvent* event) override;

private:
    void applyTheme();
    void applyTextScale();
    QFont scaledFont() const;
    QFont baseFont_;
    QTimer themeTimer_;
};

}  // namespace davo
