#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "kb/menu_node.h"
#include "kb/nav_history.h"

class QVBoxLayout;

namespace davo {

// The reminders due soon, for whoever may see the personal module; no space without any.
class RemindersInfoPanel : public QWidget {
    Q_OBJECT
public:
    explicit RemindersInfoPanel(QWidget* parent = nullptr);
};

}  // namespace davo
