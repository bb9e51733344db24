#pragma once

#include <QPointer>
#include <QWidget>
#include <optional>

class QAction;
class QLineEdit;
class QToolButton;
class QVBoxLayout;
class QWidget;
class QWindow;

namespace davo {

class ClockTimer;

class FlowLayout;
class Navigator;
struct Patient;

// The patient module once the vault is open: search, a follow-type filter, inactive patients on
// request, the follow-ups that are due and one tile per patient. It owns the automatic lock: the
// lock button, five idle minutes (checked every 15 seconds), the window being minimised or hidden
// and the list being left all forget the key, drop the caches and take every patient screen off
// the screen; a form with typed input waits under the lock for the password.
class PatientListScreen : public QWidget {
    Q_OBJECT
public:
    explicit PatientListScreen(QWidget* parent = nullptr);
    ~PatientListScreen() override;

    // Forgets the key and takes the patient screens off the navigator: kept under the lock while
    // one holds typed input, else closed.
    void lockNow();
    // Puts the patient screens kept under the lock back on `nav`; false when none were kept.
    static bool reopenKept(Navigator* nav);
    // The idle check the timer runs.
    void checkIdle();
    // Draws the list anew from the repository.
    void redraw();

    QAction* printDefaultsAction() const { return printDefaults_; }
    QAction* inactiveAction() const { return inactive_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* dueCard(const QList<Patient>& due);
    QWidget* tile(const Patient& patient);
    void openPatient(const QString& id);
    void openForm();
    void editPrintDefaults();
    void watchWindow();
    void lock(bool keepTyped);
    void resume();

    QLineEdit* search_;
    QWidget* chipRow_;
    FlowLayout* chips_;
    QVBoxLayout* results_;
    QToolButton* add_;
    QAction* printDefaults_;
    QAction* inactive_;
    ClockTimer* idle_;
    QPointer<QWindow> window_;
    std::optional<QString> filter_;
    bool showInactive_ = false;
};

}  // namespace davo
