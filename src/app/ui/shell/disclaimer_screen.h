#pragma once

#include <QWidget>
#include <functional>

namespace davo {

// The terms of use. With an acceptance action it is the gate's acceptance step (no back arrow,
// an accept button); without one it is the read-only page that help opens.
class DisclaimerScreen : public QWidget {
    Q_OBJECT
public:
    explicit DisclaimerScreen(std::function<void()> onAccepted = {}, QWidget* parent = nullptr);

    static QStringList paragraphs();

private:
    std::function<void()> onAccepted_;
};

}  // namespace davo
