#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "core/net/net_log.h"

class QVBoxLayout;

namespace davo {

// "İnternet Trafiği": the request log of this device — a summary over a chosen period, the
// requests per job label, the last failure, the newest requests, clearing the log, and the way on
// to the service health screen. The entries are read when the screen opens, after "Yenile" and
// after a clear; requests made meanwhile appear only then.
class NetTrafficScreen : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRecentRows = 80;

    // `serviceHealth` builds the screen the "Servis Durumu" row opens.
    explicit NetTrafficScreen(std::function<QWidget*()> serviceHealth = {}, QWidget* parent = nullptr);

    // Days of the summary window: 1, 7, 30, or 0 for all.
    int period() const { return period_; }
    // Newest first.
    const QList<NetLogEntry>& entries() const { return entries_; }

public Q_SLOTS:
    void reload();
    void setPeriod(int days);
    // Asks first; clears the log only after "Sil".
    void askClear();

private:
    void rebuild();
    void addSummary(const NetLogSummary& summary);
    void addByJob(const NetLogSummary& summary);
    void addServiceRow();
    void addRecent();
    void addFootnote();

    std::function<QWidget*()> serviceHealth_;
    int period_ = 7;
    QList<NetLogEntry> entries_;
    QVBoxLayout* content_;
};

}  // namespace davo
