#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

class QWidget;

namespace davo {

// A screen below a tool, as the side menu offers it.
struct AracAltEkrani {
    QString title;
    std::function<QWidget*()> build;
};

// A tool of the program (calculator, list, checker) that the side menu and the home grid offer.
struct AracTanimi {
    QString key;
    QString title;
    QString icon;  // Material icon name
    QColor color;
    QString group;
    std::function<QWidget*()> build;
    QList<AracAltEkrani> subScreens;
};

// The registered tools. The tool modules register theirs as they land; none has yet.
QList<AracTanimi>& aracTanimlari();
std::optional<AracTanimi> findArac(const QString& key);

}  // namespace davo
