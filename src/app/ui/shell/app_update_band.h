#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "kb/menu_node.h"
#include "kb/nav_history.h"

class QVBoxLayout;

namespace davo {

// The band about a newer or no longer supported program version ("app-update-band").
class AppUpdateBand : public QFrame {
    Q_OBJECT
public:
    explicit AppUpdateBand(QWidget* parent = nullptr);
    void refresh();
};

}  // namespace davo
