#pragma once

#include <QFuture>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QPromise>
#include <QStackedWidget>
#include <QVariant>
#include <functional>
#include <memory>

namespace davo {

// A screen that may refuse to be left, as an editor with unsaved changes does. The navigator asks
// it before the user's back (maybePop) and before popping it on the way to another route; it may
// ask the user and save on the spot. Closing the navigator itself, and `dropToFirst`, ask nobody.
class LeaveGuard {
public:
    virtual ~LeaveGuard() = default;
    virtual bool mayLeave() = 0;
};

// A stack of screens with named routes. Pushing a screen gives a future that completes with
// the result the screen is popped with (an invalid QVariant when it is popped without one or
// the navigator goes away), so callers can `co_await` it. Screens are owned by the navigator
// and deleted when popped.
//
// The keyboard follows the eye: a screen that comes on top (once it is on screen) gets the focus
// in its first input field, unless it took the focus itself; a screen uncovered again gets back
// the field it had.
class Navigator : public QStackedWidget {
    Q_OBJECT
public:
    explicit Navigator(QWidget* parent = nullptr);
    ~Navigator() override;

    // The nearest navigator at or above `widget`, or nullptr.
    static Navigator* of(const QWidget* widget);

    // `name` is empty (a null QString) for a route without a name. A null screen pushes nothing
    // and gives a future that is already finished with an empty result.
    QFuture<QVariant> push(QWidget* screen, const QString& name = QString());
    // Pops the top route unless it is the first one; false when nothing was popped.
    bool pop(const QVariant& result = QVariant());
    // The user's back: pops the top route when its screen lets itself be left.
    bool maybePop();
    // Pops the route that holds `screen` when it is on top; used by screens closing themselves.
    bool popScreen(QWidget* screen, const QVariant& result = QVariant());
    // Pops until `keep` answers true for the top route (name, screen) or one route is left. Every
    // screen on the way is asked first and a form with typed input among them gets the one
    // question of the user's back; a refusal pops nothing. False when refused.
    bool popUntil(const std::function<bool(const QString& name, QWidget* screen)>& keep);
    bool popToFirst();
    // Whether the navigator may go with every route on it, the first one too (a pane about to be
    // replaced): asked as `popToFirst` asks.
    bool mayClose();
    // Closes every route above the first one, and every parked route, asking nobody: after the
    // user was asked already (a log-out), or where nothing may stay open.
    void dropToFirst();
    bool canPop() const;

    // Takes the route of `screen` and every route above it off the stack without closing them,
    // under `tag`: their screens are hidden and kept with what was typed in them, and whoever
    // awaits them keeps waiting. False when `screen` is not on the stack or is the first route.
    bool park(QWidget* screen, const QString& tag);
    bool hasParked(const QString& tag) const;
    // Puts the routes parked under `tag` back on top, in their order; false when there are none.
    bool unpark(const QString& tag);
    // Closes the routes parked under `tag` as pops do (without a result).
    void dropParked(const QString& tag);
    // The screens parked under `tag`, bottom first.
    QList<QWidget*> parkedScreens(const QString& tag) const;

    int depth() const;
    QWidget* top() const;
    // Name of the top route; null when the top route has no name or there is none.
    QString currentRouteName() const;
    QStringList routeNames() const;
    // The screens of the routes, bottom first.
    QList<QWidget*> screens() const;
    // Whether `screen` is one of the routes on the stack (the screen is still "mounted").
    bool holds(const QWidget* screen) const;

    // The first field of `screen` that takes typing, top to bottom and left to right; nullptr
    // when it has none.
    static QWidget* firstInputField(const QWidget* screen);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

Q_SIGNALS:
    void pushed(const QString& name, QWidget* screen);
    void popped(const QString& name, QWidget* screen);
    void currentRouteNameChanged(const QString& name);

private:
    struct Route {
        QString name;
        QPointer<QWidget> screen;
        std::shared_ptr<QPromise<QVariant>> promise;
        // The widget that had the focus when the route was covered.
        QPointer<QWidget> focus;
    };
    void finishRoute(Route& route, const QVariant& result);
    void focusTopSoon();
    void focusTop();
    // Whether the routes above the first `keep` ones may be dropped: each screen's own answer,
    // then one question for typed input in any of them.
    bool mayDropAbove(qsizetype keep);
    QList<Route> routes_;
    QHash<QString, QList<Route>> parked_;
    // Parked screens live here, hidden, beside the navigator.
    QPointer<QWidget> parking_;
};

}  // namespace davo
