#pragma once

#include <QObject>
#include <QPointer>
#include <QQueue>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QPushButton;
class QWidget;

namespace davo {

class ClockTimer;

struct SnackBar {
    QString text;
    int durationMs = 4000;
    // Optional action button on the bar; choosing it closes the bar.
    QString actionLabel;
    std::function<void()> onAction;
    // Stays until the user closes it (or chooses its action).
    bool persistent = false;
};

// The one place where short messages appear at the bottom of a window. A host is installed on a
// widget (as a rule the main window's central widget) and found from any screen below it.
// Bars queue: a new bar waits until the one on screen has gone, unless the caller hides the
// current one first.
class SnackBarHost : public QObject {
    Q_OBJECT
public:
    static SnackBarHost* install(QWidget* area);
    // The host of the nearest ancestor of `widget` (or the widget itself) that has one.
    static SnackBarHost* of(const QWidget* widget);

    void show(const SnackBar& bar);
    void show(const QString& text, int durationMs = 4000);
    // Hides the bar on screen at once; the next queued bar follows.
    void hideCurrent();
    // Hides the current bar and drops the queue.
    void clear();

    QString currentText() const;
    int queuedCount() const;
    bool triggerAction();  // tests: chooses the current bar's action
    // Where the bar on screen stands, in global coordinates; empty while none is shown.
    // Floating buttons keep above it.
    QRect barRect() const;

Q_SIGNALS:
    // A bar was handed in (it shows now or after those before it).
    void requested(const QString& text);
    void shown(const QString& text, int durationMs);
    void hidden(const QString& text);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit SnackBarHost(QWidget* area);
    void showNext();
    void place();

    QWidget* area_;
    QFrame* frame_;
    QLabel* label_;
    QPushButton* action_;
    QPushButton* close_;
    ClockTimer* timer_;
    QQueue<SnackBar> queue_;
    std::optional<SnackBar> current_;
};

// Shows a message on the host above `from`; nothing when there is none (a screen being closed).
void showSnackBar(const QWidget* from, const QString& text, int durationMs = 4000);
void showSnackBar(const QWidget* from, const SnackBar& bar);

}  // namespace davo
