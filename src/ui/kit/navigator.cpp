#include "ui/kit/navigator.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <algorithm>

#include "ui/kit/type_ahead.h"
#include "ui/kit/unsaved_input.h"

namespace davo {

Navigator::Navigator(QWidget* parent) : QStackedWidget(parent) {
    setObjectName("navigator");
}

Navigator::~Navigator() {
    // Whoever awaits a route that is still open hears that it ended without a result.
    for (Route& r : routes_) finishRoute(r, QVariant());
    for (QList<Route>& routes : parked_)
        for (Route& r : routes) finishRoute(r, QVariant());
    // The parking lot may belong to the widget around the navigator: it goes with the navigator.
    delete parking_;
}

Navigator* Navigator::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* nav = qobject_cast<const Navigator*>(w)) return const_cast<Navigator*>(nav);
    }
    return nullptr;
}

QFuture<QVariant> Navigator::push(QWidget* screen, const QString& name) {
    if (!screen) {
        // A screen nobody registered: nothing to show, and the caller's wait ends at once.
        QPromise<QVariant> none;
        none.start();
        none.addResult(QVariant());
        none.finish();
        return none.future();
    }
    // Taken before the screen below is hidden: hiding moves the focus elsewhere.
    if (!routes_.isEmpty()) {
        QWidget* focus = window()->focusWidget();
        if (focus && routes_.last().screen && routes_.last().screen->isAncestorOf(focus))
            routes_.last().focus = focus;
    }
    Route r{name, screen, std::make_shared<QPromise<QVariant>>(), nullptr};
    r.promise->start();
    QFuture<QVariant> future = r.promise->future();
    routes_.append(r);
    addWidget(screen);
    setCurrentWidget(screen);
    // The keyboard is the new screen's from its first moment, not a turn later: keys typed
    // meanwhile would reach whatever the stack gave the focus to. Laid out first, so that its first
    // field is the one at the top; the next turn looks again, for a screen that picks its own later.
    if (screen->isVisible()) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        focusTop();
    }
    // Letters typed before a field of it had the keyboard still reach the field.
    if (routes_.size() > 1) TypeAhead::holdFor(this, screen);
    focusTopSoon();
    Q_EMIT pushed(name, screen);
    Q_EMIT currentRouteNameChanged(currentRouteName());
    return future;
}

bool Navigator::pop(const QVariant& result) {
    if (!canPop()) return false;
    Route r = routes_.takeLast();
    if (!routes_.isEmpty() && routes_.last().screen) setCurrentWidget(routes_.last().screen);
    if (r.screen) {
        removeWidget(r.screen);
        r.screen->hide();
        r.screen->deleteLater();
    }
    finishRoute(r, result);
    focusTopSoon();
    Q_EMIT popped(r.name, r.screen);
    Q_EMIT currentRouteNameChanged(currentRouteName());
    return true;
}

namespace {
bool mayLeave(QWidget* screen) {
    auto* guard = dynamic_cast<LeaveGuard*>(screen);
    return !guard || guard->mayLeave();
}
}  // namespace

bool Navigator::maybePop() {
    // The user's back, by key or by mouse: a form with typed input asks before it is dropped.
    if (!canPop() || !mayLeave(top()) || !mayDiscardInput(top())) return false;
    return pop();
}

bool Navigator::popScreen(QWidget* screen, const QVariant& result) {
    if (top() != screen) return false;
    return pop(result);
}

bool Navigator::mayDropAbove(qsizetype keep) {
    QList<QWidget*> screens;
    for (qsizetype i = routes_.size() - 1; i >= keep; --i) {
        QWidget* screen = routes_[i].screen;
        if (!screen) continue;
        if (!mayLeave(screen)) return false;
        screens << screen;
    }
    return mayDiscardInput(screens, this);
}

bool Navigator::popUntil(const std::function<bool(const QString&, QWidget*)>& keep) {
    qsizetype kept = routes_.size();
    while (kept > 1 && !keep(routes_[kept - 1].name, routes_[kept - 1].screen)) --kept;
    if (kept == routes_.size()) return true;
    // Asked once for all of them, before anything goes: a refusal leaves every route in place.
    if (!mayDropAbove(kept)) return false;
    while (routes_.size() > qMax<qsizetype>(kept, 1)) pop();
    return true;
}

bool Navigator::popToFirst() {
    return popUntil([](const QString&, QWidget*) { return false; });
}

bool Navigator::mayClose() {
    return mayDropAbove(0);
}

void Navigator::dropToFirst() {
    while (canPop()) pop();
    const QStringList tags = parked_.keys();
    for (const QString& tag : tags) dropParked(tag);
}

bool Navigator::park(QWidget* screen, const QString& tag) {
    qsizetype from = -1;
    for (qsizetype i = 1; i < routes_.size(); ++i)
        if (routes_[i].screen == screen) from = i;
    if (from < 1) return false;
    dropParked(tag);
    if (!parking_) {
        QWidget* beside = parentWidget() ? parentWidget() : this;
        parking_ = new QWidget(beside);
        parking_->setObjectName("navigator-parking");
        parking_->hide();
    }
    // The field being typed in comes back with its screen.
    QWidget* focus = window()->focusWidget();
    if (focus && routes_.last().screen && routes_.last().screen->isAncestorOf(focus))
        routes_.last().focus = focus;
    QList<Route> taken = routes_.mid(from);
    routes_.remove(from, routes_.size() - from);
    if (routes_.last().screen) setCurrentWidget(routes_.last().screen);
    for (qsizetype i = taken.size() - 1; i >= 0; --i) {
        const Route& r = taken[i];
        if (r.screen) {
            removeWidget(r.screen);
            r.screen->hide();
            r.screen->setParent(parking_);
        }
        Q_EMIT popped(r.name, r.screen);
    }
    parked_.insert(tag, taken);
    // A dialog of a parked screen goes with it, answered as if cancelled.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* w : windows) {
        auto* dialog = qobject_cast<QDialog*>(w);
        if (!dialog || !dialog->isVisible()) continue;
        bool ofParked = false;
        for (QWidget* p = dialog->parentWidget(); p && !ofParked; p = p->parentWidget())
            ofParked = std::any_of(taken.begin(), taken.end(), [p](const Route& r) { return r.screen == p; });
        if (ofParked) dialog->reject();
    }
    focusTopSoon();
    Q_EMIT currentRouteNameChanged(currentRouteName());
    return true;
}

bool Navigator::hasParked(const QString& tag) const {
    return parked_.contains(tag);
}

bool Navigator::unpark(const QString& tag) {
    QList<Route> routes = parked_.take(tag);
    if (routes.isEmpty()) return false;
    for (const Route& r : routes) {
        if (!r.screen) continue;
        routes_.append(r);
        addWidget(r.screen);
        Q_EMIT pushed(r.name, r.screen);
    }
    if (top()) setCurrentWidget(top());
    focusTopSoon();
    Q_EMIT currentRouteNameChanged(currentRouteName());
    return true;
}

void Navigator::dropParked(const QString& tag) {
    QList<Route> routes = parked_.take(tag);
    for (qsizetype i = routes.size() - 1; i >= 0; --i) {
        Route& r = routes[i];
        if (r.screen) r.screen->deleteLater();
        finishRoute(r, QVariant());
    }
}

QList<QWidget*> Navigator::parkedScreens(const QString& tag) const {
    QList<QWidget*> screens;
    for (const Route& r : parked_.value(tag))
        if (r.screen) screens << r.screen;
    return screens;
}

bool Navigator::canPop() const {
    return routes_.size() > 1;
}

int Navigator::depth() const {
    return int(routes_.size());
}

QWidget* Navigator::top() const {
    return routes_.isEmpty() ? nullptr : routes_.last().screen;
}

QString Navigator::currentRouteName() const {
    return routes_.isEmpty() ? QString() : routes_.last().name;
}

QStringList Navigator::routeNames() const {
    QStringList names;
    for (const Route& r : routes_) names << r.name;
    return names;
}

QList<QWidget*> Navigator::screens() const {
    QList<QWidget*> out;
    for (const Route& r : routes_) out << r.screen.data();
    return out;
}

bool Navigator::holds(const QWidget* screen) const {
    for (const Route& r : routes_)
        if (r.screen == screen) return true;
    return false;
}

namespace {
// A field the keyboard types into; the line edit of a spin box or a combo box counts as the box.
bool takesTyping(const QWidget* w) {
    if (auto* e = qobject_cast<const QLineEdit*>(w)) {
        const QWidget* p = w->parentWidget();
        return !e->isReadOnly() && !qobject_cast<const QAbstractSpinBox*>(p) &&
               !qobject_cast<const QComboBox*>(p);
    }
    if (auto* e = qobject_cast<const QPlainTextEdit*>(w)) return !e->isReadOnly();
    if (auto* e = qobject_cast<const QTextEdit*>(w)) return !e->isReadOnly();
    if (auto* c = qobject_cast<const QComboBox*>(w)) return c->isEditable();
    return qobject_cast<const QAbstractSpinBox*>(w) != nullptr;
}
}  // namespace

QWidget* Navigator::firstInputField(const QWidget* screen) {
    QWidget* best = nullptr;
    QPoint bestAt;
    for (QWidget* w : screen->findChildren<QWidget*>()) {
        if (!takesTyping(w) || !w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus))
            continue;
        const QPoint at = w->mapTo(screen, QPoint(0, 0));
        if (!best || std::pair(at.y(), at.x()) < std::pair(bestAt.y(), bestAt.x())) {
            best = w;
            bestAt = at;
        }
    }
    return best;
}

void Navigator::focusTopSoon() {
    // On the next turn: the screen lays itself out first and may choose its own field.
    QMetaObject::invokeMethod(this, &Navigator::focusTop, Qt::QueuedConnection);
}

void Navigator::focusTop() {
    QWidget* screen = top();
    if (!screen) return;
    if (!screen->isVisible()) {
        // Covered for now (the shell's search results lie over it): once it shows.
        screen->installEventFilter(this);
        return;
    }
    // Uncovered again: the field it had.
    QWidget* remembered = routes_.last().focus;
    if (remembered && remembered->isVisible() && remembered->isEnabled() &&
        screen->isAncestorOf(remembered)) {
        remembered->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A field the screen chose for itself (the password under a remembered name) stays.
    QWidget* focus = window()->focusWidget();
    if (focus && screen->isAncestorOf(focus) && takesTyping(focus)) return;
    if (QWidget* field = firstInputField(screen)) {
        field->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Nothing to type into: the keys still belong to this screen, not to a field outside it. The
    // first route is the frame's own page (home), which leaves the focus where the frame has it.
    if (routes_.size() > 1) screen->setFocus(Qt::OtherFocusReason);
}

bool Navigator::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Show) {
        watched->removeEventFilter(this);
        if (watched == top()) focusTopSoon();
    }
    return QStackedWidget::eventFilter(watched, event);
}

void Navigator::finishRoute(Route& route, const QVariant& result) {
    if (!route.promise) return;
    route.promise->addResult(result);
    route.promise->finish();
    route.promise.reset();
}

}  // namespace davo
