#pragma once

#include <qcoro/qcorotask.h>

#include <QString>
#include <exception>
#include <functional>

#include "core/user_text.h"

class QWidget;

namespace davo {

// Runs a write. On failure it shows "<what>: <error>" with the home folder masked on the snack
// bar host of `context` (when there is one) and answers false; the failure goes no further.
bool guardedWrite(QWidget* context, const std::function<void()>& write,
                  const QString& what = QStringLiteral("Kaydedilemedi"));
QCoro::Task<bool> guardedWriteAsync(QWidget* context, std::function<QCoro::Task<void>()> write,
                                    QString what = QStringLiteral("Kaydedilemedi"));

// "<prefix>: <error>" on the snack bar host of `context`; nothing when the context is gone or
// has no host. The home folder is masked here as well: a save error must not show it either.
void showSaveError(QWidget* context, const QString& error,
                   const QString& prefix = QStringLiteral("Kaydedilemedi"));

}  // namespace davo
