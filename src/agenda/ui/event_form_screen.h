#pragma once

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QWidget>
#include <optional>

#include "agenda/pharma_event.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;

namespace davo {

class FormSaver;

// Adds an event, or edits one, and saves it as a local event. Editing a shipped or remote event
// saves a local event under the same id, which then stands in its place in the calendar. Closes
// with the result true after a save.
class EventFormScreen : public QWidget {
    Q_OBJECT
public:
    EventFormScreen(const std::optional<PharmaEvent>& event, const QDateTime& now, QWidget* parent = nullptr);

    QDate start() const { return start_; }
    QDate end() const { return end_; }

public Q_SLOTS:
    void save();

private:
    struct Field {
        QWidget* input;
        QLabel* error;
    };
    QWidget* field(const QString& key, const QString& label, const QString& initial, const QString& help = {},
                   int lines = 1);
    QString text(const QString& key) const;
    void pick(bool start);
    void showDates();
    bool check(const QString& key, const std::optional<QString>& problem);

    std::optional<PharmaEvent> editing_;
    QDateTime now_;
    EventKind kind_;
    QDate start_;
    QDate end_;
    QHash<QString, Field> fields_;
    QComboBox* kindBox_;
    QPushButton* startButton_;
    QPushButton* endButton_;
    QCheckBox* international_;
    QCheckBox* online_;
    QCheckBox* verified_;
    QLabel* error_;
    FormSaver* saver_;
};

}  // namespace davo
