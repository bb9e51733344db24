#pragma once

#include <QFont>
#include <QMainWindow>

namespace davo {

// The program's main window. It keeps nothing of its own: the look follows the theme mode and
// the text scale of AppSettings, and changes at once when either changes.
class DavoApp : public QMainWindow {
    Q_OBJECT
public:
    explicit DavoApp(QWidget* parent = nullptr);
    ~DavoApp() override;

private:
    void applyTheme();
    void applyTextScale();
    QFont scaledFont() const;
    QFont baseFont_;
};

}  // namespace davo
