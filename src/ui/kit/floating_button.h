#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace davo {

class SnackBarHost;

// Keeps a floating button at the bottom right of its screen, 16 pixels in from the edges, and
// lifts it above a snack bar while one is shown. The screen's own resize and show are watched, so
// a screen only creates one of these with its button (both must live as long as it); a button
// made later, for a screen already shown, is placed at once.
class FloatingButtonPlacement : public QObject {
    Q_OBJECT
public:
    FloatingButtonPlacement(QWidget* screen, QWidget* button);
    // Places the button now (after its text or size changed).
    void place();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();

    QWidget* screen_;
    QWidget* button_;
    QPointer<SnackBarHost> host_;
};

}  // namespace davo
