#pragma once

#include <QWidget>

namespace davo {

// The reminders due soon, for whoever may see the personal module; no space without any.
class RemindersInfoPanel : public QWidget {
    Q_OBJECT
public:
    explicit RemindersInfoPanel(QWidget* parent = nullptr);
};

}  // namespace davo
