/*
 * Shows one message bar at a time at the bottom of a widget and queues the rest. show enqueues and
 * calls showNext only when no bar is current; hideCurrent, reached from the timer, the close
 * button, the action or a caller, ends the bar and calls showNext again, so the queue moves on.
 * Everything turns on current_, which holds a value exactly while a bar is up.
 */
#include "ui/kit/snack_bar_host.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "ui/kit/app_theme.h"
#include "utils/clock_timer.h"

namespace davo {

// Host and frame are children of the area and go with it. The frame is in no layout of the area,
// so place has to position it.
SnackBarHost::SnackBarHost(QWidget* area) : QObject(area), area_(area) {
    setObjectName("snack-bar-host");
    frame_ = new QFrame(area);
    frame_->setObjectName("snack-bar");
    setRole(frame_, "snackBar");
    auto* row = new QHBoxLayout(frame_);
    row->setContentsMargins(16, 8, 8, 8);
    label_ = new QLabel(frame_);
    label_->setObjectName("snack-bar-text");
    // Messages carry outside texts (a server's error, a file name): never read them as markup.
    label_->setTextFormat(Qt::PlainText);
    label_->setWordWrap(true);
    action_ = new QPushButton(frame_);
    action_->setObjectName("snack-bar-action");
    action_->setCursor(Qt::PointingHandCursor);
    close_ = new QPushButton(QStringLiteral("✕"), frame_);
    close_->setObjectName("snack-bar-close");
    close_->setToolTip(QStringLiteral("Kapat"));
    row->addWidget(label_, 1);
    row->addWidget(action_);
    row->addWidget(close_);
    frame_->hide();

    timer_ = new ClockTimer(this);
    timer_->setSingleShot(true);
    connect(timer_, &ClockTimer::timeout, this, &SnackBarHost::hideCurrent);
    connect(action_, &QPushButton::clicked, this, [this] { triggerAction(); });
    connect(close_, &QPushButton::clicked, this, &SnackBarHost::hideCurrent);
    area->installEventFilter(this);
}

SnackBarHost* SnackBarHost::install(QWidget* area) {
    // Only direct children are searched: a host belongs to its parent widget, and one installed on
    // a widget further down must not be taken for this area's.
    if (auto* existing = area->findChild<SnackBarHost*>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    return new SnackBarHost(area);
}

SnackBarHost* SnackBarHost::of(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (auto* host = w->findChild<SnackBarHost*>(QString(), Qt::FindDirectChildrenOnly)) return host;
    }
    return nullptr;
}

void SnackBarHost::show(const SnackBar& bar) {
    queue_.enqueue(bar);
    // Goes out before shown, even for a bar that appears at once.
    Q_EMIT requested(bar.text);
    if (!current_) showNext();
}

void SnackBarHost::show(const QString& text, int durationMs) {
    SnackBar bar;
    bar.text = text;
    bar.durationMs = durationMs;
    show(bar);
}

void SnackBarHost::hideCurrent() {
    if (!current_) return;
    timer_->stop();
    // Copied because the reset below destroys the bar, while the signal still has to carry its
    // text.
    const QString text = current_->text;
    current_.reset();
    frame_->hide();
    Q_EMIT hidden(text);
    showNext();
}

void SnackBarHost::clear() {
    // The queue is emptied first; otherwise hideCurrent would bring up the next bar.
    queue_.clear();
    hideCurrent();
}

QString SnackBarHost::currentText() const {
    return current_ ? current_->text : QString();
}

int SnackBarHost::queuedCount() const {
    return int(queue_.size());
}

bool SnackBarHost::triggerAction() {
    if (!current_ || !current_->onAction) return false;
    // Copied, as hideCurrent destroys the bar that holds it. The action runs after the hiding, so
    // a message it shows appears at once when no other bar waits.
    auto action = current_->onAction;
    hideCurrent();
    action();
    return true;
}

QRect SnackBarHost::barRect() const {
    // isVisible is also false while the window is hidden, so even a current bar can give an empty
    // rectangle.
    if (!current_ || !frame_->isVisible()) return QRect();
    return QRect(frame_->mapToGlobal(QPoint(0, 0)), frame_->size());
}

void SnackBarHost::showNext() {
    if (queue_.isEmpty()) return;
    current_ = queue_.dequeue();
    label_->setText(current_->text);
    action_->setText(current_->actionLabel);
    action_->setVisible(!current_->actionLabel.isEmpty());
    // No timer ends a persistent bar, so it alone gets the close button.
    close_->setVisible(current_->persistent);
    // Comes after the text and the buttons are set, since the height depends on them.
    place();
    frame_->show();
    frame_->raise();
    if (!current_->persistent) timer_->start(current_->durationMs);
    Q_EMIT shown(current_->text, current_->durationMs);
}

void SnackBarHost::place() {
    const int margin = 12;
    const int width = qMin(area_->width() - 2 * margin, 640);
    // An area 500 wide gives 476, one of 1000 is held to 640, and one of 100 gives 76, raised to
    // 120. The width is fixed before adjustSize so that the height fits the text as wrapped at
    // that width.
    frame_->setFixedWidth(qMax(width, 120));
    frame_->adjustSize();
    frame_->move((area_->width() - frame_->width()) / 2, area_->height() - frame_->height() - margin);
}

bool SnackBarHost::eventFilter(QObject* watched, QEvent* event) {
    if (watched == area_ && event->type() == QEvent::Resize && current_) place();
    return QObject::eventFilter(watched, event);
}

void showSnackBar(const QWidget* from, const QString& text, int durationMs) {
    if (SnackBarHost* host = SnackBarHost::of(from)) host->show(text, durationMs);
}

void showSnackBar(const QWidget* from, const SnackBar& bar) {
    if (SnackBarHost* host = SnackBarHost::of(from)) host->show(bar);
}

}  // namespace davo
