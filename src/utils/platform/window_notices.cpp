/*
 * Keeps the newest notices in memory for the window to list and signals changed() whenever the
 * list is altered.
 */
#include "utils/platform/window_notices.h"

#include "utils/test_resets.h"

namespace davo {

WindowNotices& WindowNotices::instance() {
    static WindowNotices notices;
    return notices;
}

void WindowNotices::add(int id, const QString& title, const QString& body) {
    // Removing the old entry first brings a repeated id to the front with a fresh time and keeps
    // ids unique.
    notices_.removeIf([id](const Notice& n) { return n.id == id; });
    notices_.prepend({id, title, body, QDateTime::currentDateTime()});
    while (notices_.size() > kMaxNotices) notices_.removeLast();
    Q_EMIT changed();
}

void WindowNotices::clear() {
    if (notices_.isEmpty()) return;
    notices_.clear();
    Q_EMIT changed();
}

namespace {
const TestResets::On kTestReset(ResetStage::Seams, [] { WindowNotices::instance().clear(); });
}  // namespace

}  // namespace davo
