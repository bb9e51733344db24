#pragma once

#include <QObject>
#include <QPointer>

class QWidget;

namespace davo {

class Navigator;

// Holds the letters typed into a screen just put on top before a field of it has them. A key that
// reaches the window itself was taken by nothing on its way (the focus was still elsewhere, on
// something that takes no typing): it goes to the screen's field (the one it chose, else its
// first), which has the focus from then on. The hold ends with the first key that lands in a field
// of the screen, a mouse press, or another screen on top. Space, keys with Ctrl, Alt or Meta and
// keys that are no text pass untouched.
class TypeAhead : public QObject {
    Q_OBJECT
public:
    // Holds for `screen`, just put on top of `nav` (one hold per navigator).
    static void holdFor(Navigator* nav, QWidget* screen);
    ~TypeAhead() override;

    void hold(QWidget* screen);
    void stop();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit TypeAhead(Navigator* nav);

    Navigator* nav_;
    QPointer<QWidget> screen_;
    bool installed_ = false;
};

}  // namespace davo
