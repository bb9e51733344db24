#pragma once

#include <QByteArray>
#include <QWidget>
#include <functional>
#include <optional>

namespace davo {

// The design-notes strip under every screen. It takes no space while the design-note store is
// unavailable, which it is until the feedback module brings it.
class TasarimSeridi : public QWidget {
    Q_OBJECT
public:
    using ScreenName = std::function<QString()>;
    // PNG bytes, none when there is nothing to capture; a failure is thrown.
    using Capture = std::function<std::optional<QByteArray>()>;

    TasarimSeridi(ScreenName screenName, Capture capture, QWidget* parent = nullptr);

    // Notes are filed under the route name, or "ana" without one.
    void setRouteName(const QString& routeName);
    QString routeKey() const { return routeName_.isEmpty() ? QStringLiteral("ana") : routeName_; }

private:
    ScreenName screenName_;
    Capture capture_;
    QString routeName_;
};

}  // namespace davo
