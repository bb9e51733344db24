#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>
#include <optional>

#include "business/insurance_repository.h"

class QStackedWidget;
class QTabBar;
class QToolButton;
class QVBoxLayout;

namespace davo {

class MoneyField;

class EntityFormScaffold;
class TextFormField;
class NoteField;

// "Sigorta İşlemleri": one card per insurance type, each opening its list.
class InsuranceHubScreen : public QWidget {
    Q_OBJECT
public:
    explicit InsuranceHubScreen(QWidget* parent = nullptr);
    void openType(InsuranceType type);
};

// The policies of one type: "Ödenecekler" by due date, "Ödenmişler" by payment; each card is
// marked paid or unpaid, edited or deleted.
class InsuranceListScreen : public QWidget {
    Q_OBJECT
public:
    explicit InsuranceListScreen(InsuranceType type, QWidget* parent = nullptr);

    void reload();
    QTabBar* tabs() const { return tabs_; }
    const QList<InsuranceRecord>& pending() const { return pending_; }
    const QList<InsuranceRecord>& paid() const { return paid_; }
    QCoro::Task<void> openForm(std::optional<InsuranceRecord> record);
    void togglePaid(InsuranceRecord record);
    void remove(const InsuranceRecord& record);

private:
    void rebuild();
    QWidget* card(const InsuranceRecord& record, QWidget* parent);

    InsuranceType type_;
    InsuranceRepository repository_;
    QList<InsuranceRecord> pending_;
    QList<InsuranceRecord> paid_;
    QTabBar* tabs_;
    QStackedWidget* pages_;
    QVBoxLayout* pendingColumn_;
    QVBoxLayout* paidColumn_;
    QToolButton* add_;
};

// The form of one policy: company, price, policy number, due date, note, the policy document and
// the home-panel switch. The type and the payment state are not edited here. Once saved it holds
// the stored record, so saving again after a failed later step updates that record.
class InsuranceFormScreen : public QWidget {
    Q_OBJECT
public:
    InsuranceFormScreen(InsuranceType type, const std::optional<InsuranceRecord>& record,
                        QWidget* parent = nullptr);

    EntityFormScaffold* form() const { return form_; }
    const std::optional<InsuranceRecord>& record() const { return record_; }
    void setDueDate(const QDate& date);

private:
    std::optional<QString> precheck() const;
    void save();

    InsuranceType type_;
    std::optional<InsuranceRecord> record_;
    InsuranceRepository repository_;
    std::optional<QDate> dueDate_;
    AttachmentRef attachment_;
    bool show_ = true;

    TextFormField* company_;
    MoneyField* amount_;
    TextFormField* policy_;
    class DateField* due_;
    NoteField* note_;
    EntityFormScaffold* form_;
};

}  // namespace davo
