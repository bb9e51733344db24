#pragma once

#include <QWidget>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QSlider;

namespace davo {

// "Görünüm": theme mode, text scale and the life-day banner switch, each following its value.
class AppearanceScreen : public QWidget {
    Q_OBJECT
public:
    explicit AppearanceScreen(QWidget* parent = nullptr);

    // "%85" … "%150".
    static QString percentText(double scale);

private:
    void refresh();
    QAbstractButton* system_;
    QAbstractButton* light_;
    QAbstractButton* dark_;
    QSlider* slider_;
    QLabel* sliderLabel_;
    QLabel* value_;
    QCheckBox* lifeDay_;
};

}  // namespace davo
