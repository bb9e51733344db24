#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace davo {

// A small turning arc that says "busy" (20 × 20 with a stroke of 2 unless sized otherwise).
class ProgressRing : public QWidget {
    Q_OBJECT
public:
    explicit ProgressRing(QWidget* parent = nullptr, int size = 20, qreal stroke = 2.0);
    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QTimer* timer_;
    int angle_ = 0;
    qreal stroke_;
    QColor color_;
};

}  // namespace davo
