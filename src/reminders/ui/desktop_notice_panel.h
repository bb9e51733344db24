#pragma once

#include <QWidget>

class QVBoxLayout;

namespace davo {

// The notifications the desktop could not show (or showed only as the last tray message), kept
// on the home screen until the user clears them; no space while there is none.
class DesktopNoticePanel : public QWidget {
    Q_OBJECT
public:
    explicit DesktopNoticePanel(QWidget* parent = nullptr);

private:
    void rebuild();

    QWidget* card_ = nullptr;
};

}  // namespace davo
