#pragma once

#include <QStringList>
#include <QWidget>
#include <functional>

class QCheckBox;

namespace davo {

// The switch of a record form that keeps the record's reminders off the home screen's reminders
// panel. It starts on for a new record (no ids) and otherwise unless one of the ids is hidden;
// turning it passes the new value on and writes nothing itself (the form applies it after
// saving). The switch carries the key "ana-sayfada-goster".
class DashboardVisibilityToggle : public QWidget {
    Q_OBJECT
public:
    DashboardVisibilityToggle(const QStringList& reminderIds, std::function<void(bool)> onChanged,
                              QWidget* parent = nullptr);
    bool isOn() const;
    QCheckBox* toggle() const { return switch_; }

private:
    QCheckBox* switch_;
};

}  // namespace davo
