#pragma once

#include <QList>
#include <QString>
#include <functional>

#include "calculators/calculator_catalog.h"
#include "calculators/source_coverage.h"
#include "ui/kit/screen_page.h"

namespace davo {

// One entry of the calculators hub: what the catalogue says of it, whether its screen is built
// yet, and how that screen is made.
struct CalculatorEntry {
    CalculatorInfo info;
    bool ready = false;
    std::function<QWidget*()> builder;

    SourceStatus status() const { return sourceStatusOf(ready, info.sources, info.noSourceReason); }
};

// A sub-item of the hub as the tool registry lists it.
struct HesaplamaMaddesi {
    QString title;
    std::function<QWidget*()> builder;
};

// The list from which every calculator is opened, with a mark for each that cites its sources and
// the source-coverage sheet behind the info button.
class HesaplamalarScreen : public ScreenPage {
    Q_OBJECT
public:
    explicit HesaplamalarScreen(QList<CalculatorEntry> entries = HesaplamalarScreen::entries(),
                                QWidget* parent = nullptr);

    // The seventeen entries in hub order.
    static QList<CalculatorEntry> entries();
    // The calculator's screen, made exactly as the hub makes it (the tool search uses it too).
    static QWidget* build(CalculatorId id);
    static QList<HesaplamaMaddesi> maddeler();

    void openEntry(int index);
    void showCoverageSheet();

private:
    void rebuild();
    QList<CalculatorEntry> entries_;
};

// The coverage sheet's content for a list of entries; key "sources-sheet".
class SourceCoverageSheet : public QWidget {
    Q_OBJECT
public:
    explicit SourceCoverageSheet(const QList<CalculatorEntry>& entries, QWidget* parent = nullptr);
};

}  // namespace davo
