/*
 * Turns an exception from a write into a masked message on the snack bar host and a false result,
 * for plain and for coroutine writes alike.
 */
#include "ui/kit/save_error.h"

#include <QPointer>
#include <QWidget>

#include "core/user_text.h"
#include "ui/kit/snack_bar_host.h"
#include "utils/mask_home_dir.h"

namespace davo {

namespace {
void report(SnackBarHost* host, const QString& what, const QString& error) {
    if (host) host->show(what + QStringLiteral(": ") + maskHomeDir(error));
}
}  // namespace

bool guardedWrite(QWidget* context, const std::function<void()>& write, const QString& what) {
    SnackBarHost* host = SnackBarHost::of(context);
    try {
        write();
        return true;
    } catch (...) {
        report(host, what, userText(std::current_exception()));
        return false;
    }
}

// `write` and `what` are taken by value so that they live in the coroutine's frame across the
// suspension; references could dangle by then. `context` is used only before the `co_await`, and
// the `QPointer` turns null if the host is destroyed meanwhile, so `report` then shows nothing.
QCoro::Task<bool> guardedWriteAsync(QWidget* context, std::function<QCoro::Task<void>()> write,
                                    QString what) {
    // The host is taken before the write starts: the screen may be gone when it ends.
    QPointer<SnackBarHost> host = SnackBarHost::of(context);
    try {
        co_await write();
        co_return true;
    } catch (...) {
        report(host, what, userText(std::current_exception()));
    }
    co_return false;
}

void showSaveError(QWidget* context, const QString& error, const QString& prefix) {
    if (!context) return;
    report(SnackBarHost::of(context), prefix, error);
}

}  // namespace davo
