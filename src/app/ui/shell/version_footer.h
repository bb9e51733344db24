#pragma once

#include <QFrame>
#include <QLabel>
#include <QWidget>
#include <functional>

#include "kb/menu_node.h"
#include "kb/nav_history.h"

class QVBoxLayout;

namespace davo {

// The band at the bottom: product name and subtitle, and the version pill that opens the notes.
class VersionFooter : public QFrame {
    Q_OBJECT
public:
    explicit VersionFooter(QWidget* parent = nullptr);
    static void showNotes(QWidget* context);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// The product's subtitle under its name.
inline const QString kProductSubtitle = QStringLiteral("Eczacının Dijital Asistanı");

}  // namespace davo
