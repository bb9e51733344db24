#include "ui/kit/navigator.h"

namespace davo {

Navigator::Navigator(QWidget* parent) : QStackedWidget(parent) {
    setObjectName("navigator");
}

Navigator::~Navigator() {
    // Whoever awaits a route that is still open hears that it ended without a result.
    for (Route& r : routes_) finishRoute(r, QVariant());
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
    Route r{name, screen, std::make_shared<QPromise<QVariant>>()};
    r.promise->start();
    QFuture<QVariant> future = r.promise->future();
    routes_.append(r);
    addWidget(screen);
    setCurrentWidget(screen);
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
    if (!canPop() || !mayLeave(top())) return false;
    return pop();
}

bool Navigator::popScreen(QWidget* screen, const QVariant& result) {
    if (top() != screen) return false;
    return pop(result);
}

void Navigator::popUntil(const std::function<bool(const QString&, QWidget*)>& keep) {
    while (canPop() && !keep(routes_.last().name, routes_.last().screen)) {
        if (!mayLeave(top())) return;
        pop();
    }
}

void Navigator::popToFirst() {
    while (canPop() && mayLeave(top())) pop();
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

bool Navigator::holds(const QWidget* screen) const {
    for (const Route& r : routes_)
        if (r.screen == screen) return true;
    return false;
}

void Navigator::finishRoute(Route& route, const QVariant& result) {
    if (!route.promise) return;
    route.promise->addResult(result);
    route.promise->finish();
    route.promise.reset();
}

}  // namespace davo
