#include "app/davo_app.h"

#include <QLabel>
#include <QVBoxLayout>

namespace davo {

DavoApp::DavoApp(QWidget* parent) : QMainWindow(parent) {
    setObjectName("davo-app");
    setWindowTitle("DAVO");
    resize(1280, 800);

    auto* central = new QWidget(this);
    central->setObjectName("shell-placeholder");
    auto* layout = new QVBoxLayout(central);
    auto* label = new QLabel("DAVO", central);
    label->setObjectName("shell-placeholder-title");
    label->setAlignment(Qt::AlignCenter);
    QFont f = label->font();
    f.setPointSize(28);
    f.setBold(true);
    label->setFont(f);
    layout->addWidget(label);
    setCentralWidget(central);
}

}  // namespace davo
