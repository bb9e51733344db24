#pragma once

#include <QColor>
#include <QList>
#include <QString>

class QWidget;

// Chart widgets drawn with Qt Charts. They build apart from the other screens (target
// davo_charts), so only these files see the chart library's headers.

namespace davo::charts {

// A line of straight segments through one point per value (x = its position), a dot at every
// point, no grid, frame or axis titles. The y range runs from the smallest to the largest value,
// from that value − 1 to + 1 when all are equal; the y labels are in `labelColor`.
QWidget* lineChart(const QList<double>& values, const QColor& color, const QColor& labelColor, int height,
                   QWidget* parent);

struct RingSection {
    double value = 0;
    QColor color;
    QString label;  // empty: no label on the section
};

// A pie with an empty centre, one section per entry in order; labels in white inside.
QWidget* ringChart(const QList<RingSection>& sections, const QColor& border, int height, QWidget* parent);

}  // namespace davo::charts
