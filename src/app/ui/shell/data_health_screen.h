#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>
#include <optional>

#include "core/data_health_sources.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace davo {

class ProgressRing;
class ScreenPage;

// "Veri Sağlığı": the six checks with an overall verdict, the size of the record files and a
// button that compacts the two content boxes. The checks are computed before the screen is
// first shown; the size line follows when its measurement is done.
class DataHealthScreen : public QWidget {
    Q_OBJECT
public:
    explicit DataHealthScreen(DataHealthSources sources = DataHealthSources::standard(),
                              QWidget* parent = nullptr);

    const DataHealthReport& report() const { return report_; }
    const std::optional<HealthCheck>& storageLine() const { return storage_; }
    bool isCompacting() const { return compacting_; }
    // Work in flight (a measurement or a compaction); tests wait for it to end.
    bool isBusy() const { return pending_ > 0 || compacting_; }

public Q_SLOTS:
    // Computes the checks again and measures again.
    void refresh();
    void compact();
    // The user has seen the repaired box files: their notice goes.
    void dismissRepairNotice();

private:
    void recompute();
    // The report in the colours of the current theme.
    void paint();
    QCoro::Task<void> measure();
    QCoro::Task<void> runCompaction();
    void rebuildCards();
    void setCompacting(bool on);

    DataHealthSources sources_;
    DataHealthReport report_;
    std::optional<HealthCheck> storage_;
    bool compacting_ = false;
    int pending_ = 0;
    int generation_ = 0;

    ScreenPage* page_;
    QWidget* summary_;
    QLabel* summaryIcon_;
    QLabel* verdict_;
    QLabel* lastBackup_;
    QVBoxLayout* cards_;
    QPushButton* compactButton_;
    QPushButton* dismissButton_;
    ProgressRing* ring_;
};

}  // namespace davo
