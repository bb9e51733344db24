#pragma once

#include <qcoro/qcorotask.h>

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

#include "ui/kit/form_saver.h"

class QPushButton;

namespace davo {

class AppBar;

// A save operation made of a plain synchronous write.
SaveOperation syncSave(std::function<void()> write);

// The form screen of a record: its fields in a scrolling column and one "Kaydet" button. Saving
// validates every field (each shows its own message), then runs the cross-field precheck (its
// text goes to a snack bar), then the save; while it runs the button is disabled and turns,
// so a second press does nothing. Success closes the screen with the result true; a failure
// keeps the form with its input and shows "Kaydedilemedi: " and the error.
class EntityFormScaffold : public QWidget {
    Q_OBJECT
public:
    using Precheck = std::function<std::optional<QString>()>;

    EntityFormScaffold(const QString& title, const QList<QWidget*>& fields, Precheck precheck,
                       SaveOperation onSave, QWidget* parent = nullptr);

    bool isSaving() const { return saver_->isSaving(); }
    QPushButton* saveButton() const { return save_; }

public Q_SLOTS:
    void save();

Q_SIGNALS:
    // Emitted after a successful save, before the screen leaves its navigator.
    void saved();

private:
    QCoro::Task<void> runSave();
    bool validateFields();

    AppBar* bar_;
    QList<QWidget*> fields_;
    Precheck precheck_;
    SaveOperation onSave_;
    QPushButton* save_;
    FormSaver* saver_;
};

}  // namespace davo
