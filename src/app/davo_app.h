#pragma once

#include <QMainWindow>

namespace davo {

// The program's one main window. For now it holds an empty place where the shell will go.
class DavoApp : public QMainWindow {
    Q_OBJECT
public:
    explicit DavoApp(QWidget* parent = nullptr);
};

}  // namespace davo
