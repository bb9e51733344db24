#pragma once

#include <qcoro/qcorotask.h>

#include <QDateTime>
#include <QHash>
#include <QWidget>
#include <functional>
#include <optional>

#include "datapacks/service_probes.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace davo {

class ProgressRing;

// "Servis Durumu": tries the outside services one after the other on request and shows, per
// service, whether it answers, how fast and whether the answer still looks right. Nothing runs
// until the button is pressed; results live as long as the screen.
class ServiceHealthScreen : public QWidget {
    Q_OBJECT
public:
    using ProbeRunner = std::function<QCoro::Task<ServiceResult>(ServiceProbe)>;

    explicit ServiceHealthScreen(QList<ServiceProbe> probes = serviceProbes(),
                                 ProbeRunner runner = probeService, QWidget* parent = nullptr);

    bool isRunning() const { return running_; }
    std::optional<ServiceResult> resultOf(const QString& name) const;

public Q_SLOTS:
    // Runs every probe once, in table order; does nothing while a run is going.
    void checkServices();

private:
    QCoro::Task<void> runChecks();
    void refresh();
    void rebuildCards();

    QList<ServiceProbe> probes_;
    ProbeRunner runner_;
    QHash<QString, ServiceResult> results_;
    bool running_ = false;
    std::optional<QDateTime> finishedAt_;

    QLabel* summary_;
    QPushButton* button_;
    ProgressRing* ring_;
    QVBoxLayout* cards_;
};

}  // namespace davo
