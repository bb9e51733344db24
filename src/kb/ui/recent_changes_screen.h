#pragma once

#include <QWidget>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace davo {

// "Ne Değişti": the stored note versions of a period ("changes-range": the last 7, 30 or 90 days
// or all) as changes grouped by day, newest first, each opening the note's versions screen.
// Reads the stores afresh whenever it is shown or the period changes.
class RecentChangesScreen : public QWidget {
    Q_OBJECT
public:
    explicit RecentChangesScreen(QWidget* parent = nullptr);
    void reload();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QComboBox* range_;
    QLabel* summary_;
    QVBoxLayout* list_;
};

}  // namespace davo
