/*
 * Builds finance charts as ready-made widgets. Each public function fills a QChart from plain
 * values, and viewOf() then strips its decoration and wraps it in a view of fixed height. Nothing
 * is kept between calls, so new data or colours need a new widget. The view owns its chart, and
 * the chart owns its series and axes.
 */
#include "finance/ui/charts/finance_charts.h"

#include <QtCharts/QChart>
#include <QtCharts/QChartView>
#include <QtCharts/QLineSeries>
#include <QtCharts/QPieSeries>
#include <QtCharts/QPieSlice>
#include <QtCharts/QScatterSeries>
#include <QtCharts/QValueAxis>
#include <algorithm>

namespace davo::charts {

namespace {

// QChartView takes ownership of the chart, so callers have only the view to look after. The
// background is cleared on the chart, its plot area and the view, since any one left opaque would
// cover the card behind. The width is left to the layout.
QChartView* viewOf(QChart* chart, QWidget* parent, int height) {
    chart->setBackgroundVisible(false);
    chart->setPlotAreaBackgroundVisible(false);
    chart->legend()->hide();
    chart->setMargins(QMargins(0, 0, 0, 0));
    chart->setAnimationOptions(QChart::NoAnimation);
    auto* view = new QChartView(chart, parent);
    view->setRenderHint(QPainter::Antialiasing);
    view->setFrameShape(QFrame::NoFrame);
    view->setStyleSheet(QStringLiteral("background: transparent;"));
    view->setFixedHeight(height);
    return view;
}

}  // namespace

QWidget* lineChart(const QList<double>& values, const QColor& color, const QColor& labelColor, int height,
                   QWidget* parent) {
    auto* chart = new QChart();
    auto* line = new QLineSeries(chart);
    auto* dots = new QScatterSeries(chart);
    double low = values.isEmpty() ? 0 : values.first();
    double high = low;
    for (int i = 0; i < values.size(); ++i) {
        line->append(i, values[i]);
        dots->append(i, values[i]);
        low = std::min(low, values[i]);
        high = std::max(high, values[i]);
    }
    // Equal values would give the y axis no height. An empty list comes here too, with both ends
    // at 0, and gets −1 to 1.
    if (low == high) {
        low -= 1;
        high += 1;
    }
    QPen pen(color);
    pen.setWidth(3);
    line->setPen(pen);
    dots->setColor(color);
    dots->setBorderColor(color);
    dots->setMarkerSize(8);
    chart->addSeries(line);
    // Added after the line, so the dots are drawn over it.
    chart->addSeries(dots);
    auto* x = new QValueAxis(chart);
    // A little room at both ends, so the first and the last dot show whole.
    const double last = std::max<qsizetype>(1, values.size() - 1);
    // Five values give last = 4 and a range of −0.16 to 4.16. One value or none still gives last =
    // 1, which keeps the range from collapsing.
    x->setRange(-0.04 * last, 1.04 * last);
    x->setVisible(false);
    auto* y = new QValueAxis(chart);
    y->setRange(low, high);
    y->setGridLineVisible(false);
    y->setLineVisible(false);
    y->setLabelFormat(QStringLiteral("%.0f"));
    y->setLabelsColor(labelColor);
    chart->addAxis(x, Qt::AlignBottom);
    chart->addAxis(y, Qt::AlignLeft);
    // A series can attach an axis only when both already belong to the chart, so this follows the
    // addSeries and addAxis calls.
    for (QAbstractSeries* s : chart->series()) {
        s->attachAxis(x);
        s->attachAxis(y);
    }
    return viewOf(chart, parent, height);
}

QWidget* ringChart(const QList<RingSection>& sections, const QColor& border, int height, QWidget* parent) {
    auto* chart = new QChart();
    auto* ring = new QPieSeries(chart);
    ring->setHoleSize(0.5);
    ring->setPieSize(0.9);
    for (const RingSection& s : sections) {
        QPieSlice* slice = ring->append(QString(), s.value);
        slice->setColor(s.color);
        slice->setBorderColor(border);
        if (s.label.isEmpty()) continue;
        slice->setLabel(s.label);
        slice->setLabelVisible(true);
        slice->setLabelPosition(QPieSlice::LabelInsideHorizontal);
        slice->setLabelColor(Qt::white);
        QFont f = slice->labelFont();
        f.setBold(true);
        slice->setLabelFont(f);
    }
    chart->addSeries(ring);
    return viewOf(chart, parent, height);
}

}  // namespace davo::charts
