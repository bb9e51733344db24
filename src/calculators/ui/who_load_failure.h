#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace davo {

// What a WHO growth screen shows in place of its form when the reference tables could not be
// read: the failing file and why (key "who-load-error", an error box inside), and "Tekrar dene"
// (key "who-load-retry").
QWidget* makeWhoLoadFailure(const QString& message, std::function<void()> retry, QWidget* parent);

}  // namespace davo
