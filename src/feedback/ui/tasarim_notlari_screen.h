#pragma once

#include <QWidget>

class QVBoxLayout;

namespace davo {

class ScreenPage;

// "Tasarım Geri Bildirimleri" in the settings: every design note of this device with its code,
// type, status, text and date; the status is changed here.
class TasarimNotlariScreen : public QWidget {
    Q_OBJECT
public:
    explicit TasarimNotlariScreen(QWidget* parent = nullptr);
    void reload();

private:
    ScreenPage* page_;
    QVBoxLayout* list_;
};

}  // namespace davo
