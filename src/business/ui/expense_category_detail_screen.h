#pragma once

#include <QWidget>
#include <optional>

#include "business/expense.h"
#include "business/expense_category_repository.h"

class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace davo {

class NoticeBox;

// The expenses of one category, newest first, under the category's name: the total of all of
// them, a search by description once there are more than five, and add, edit and delete.
class ExpenseCategoryDetailScreen : public QWidget {
    Q_OBJECT
public:
    explicit ExpenseCategoryDetailScreen(const ExpenseCategory& category, QWidget* parent = nullptr);

    void reload();
    void setQuery(const QString& query);
    const QList<Expense>& expenses() const { return expenses_; }
    QLineEdit* searchField() const { return search_; }
    // The form for that expense, or for a new one of this category.
    void openForm(const std::optional<Expense>& expense);
    void remove(const Expense& expense);

private:
    void rebuild();
    QWidget* card(const Expense& expense, QWidget* parent);

    ExpenseCategory category_;
    ExpenseRepository repository_;
    QList<Expense> expenses_;
    NoticeBox* total_;
    QWidget* searchRow_;
    QLineEdit* search_;
    QVBoxLayout* column_;
    QToolButton* add_;
};

}  // namespace davo
