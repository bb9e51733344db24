/*
 * Draws a 270-degree arc and turns it while the widget is shown: the timer runs from show to hide,
 * and each tick moves `angle_` by 8 degrees, so a turn takes 45 ticks of 16 ms, about 0.72 s.
 */
#include "ui/kit/progress_ring.h"

#include <QPainter>
#include <QTimer>

#include "ui/kit/app_theme.h"

namespace davo {

ProgressRing::ProgressRing(QWidget* parent, int size, qreal stroke)
    : QWidget(parent), stroke_(stroke), color_(currentTheme().scheme.primary) {
    setObjectName("progress-ring");
    setFixedSize(size, size);
    timer_ = new QTimer(this);
    timer_->setInterval(16);
    connect(timer_, &QTimer::timeout, this, [this] {
        angle_ = (angle_ + 8) % 360;
        update();
    });
}

void ProgressRing::setColor(const QColor& color) {
    color_ = color;
    update();
}

void ProgressRing::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPen pen(color_, stroke_);
    pen.setCapStyle(Qt::RoundCap);
    p.setPen(pen);
    // The pen is centred on its path, so half the stroke must fit inside: a stroke of 2 gives 1.5.
    const qreal inset = stroke_ / 2 + 0.5;
    p.drawArc(QRectF(rect()).adjusted(inset, inset, -inset, -inset), -angle_ * 16, 270 * 16);
}

void ProgressRing::showEvent(QShowEvent*) {
    timer_->start();
}

void ProgressRing::hideEvent(QHideEvent*) {
    timer_->stop();
}

}  // namespace davo
