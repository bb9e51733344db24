#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>
#include <optional>

#include "business/expense.h"
#include "business/expense_category_repository.h"

class QCheckBox;
class QComboBox;

namespace davo {

class MoneyField;

class DateField;
class EntityFormScaffold;
class NoteField;
class TextFormField;

// "Yeni Masraf" / "Masrafı Düzenle": category (with a way to add one on the spot), description,
// amount, date, the two switches and the receipt. An empty description is stored as the
// category's name; the category's name is copied into the expense on every save.
class ExpenseFormScreen : public QWidget {
    Q_OBJECT
public:
    ExpenseFormScreen(const std::optional<Expense>& expense, const std::optional<QString>& presetCategoryId,
                      QWidget* parent = nullptr);

    EntityFormScaffold* form() const { return form_; }
    const QList<ExpenseCategory>& categories() const { return categories_; }
    std::optional<QString> selectedCategoryId() const;
    // Reads the categories again and selects the one with that id (nothing when there is none).
    void loadCategories(const std::optional<QString>& wantedId);
    QCoro::Task<void> addCategory();

private:
    std::optional<QString> precheck() const;
    void save();

    std::optional<Expense> record_;
    ExpenseRepository repository_;
    QList<ExpenseCategory> categories_;
    std::optional<QDate> date_;
    AttachmentRef attachment_;

    QComboBox* categoryChoice_;
    NoteField* description_;
    MoneyField* amount_;
    QCheckBox* include_ = nullptr;
    QCheckBox* recurring_ = nullptr;
    EntityFormScaffold* form_;
};

}  // namespace davo
