#pragma once

#include <qcoro/qcorotask.h>

#include <QWidget>

#include "business/expense.h"
#include "business/expense_category_repository.h"

class QPushButton;
class QVBoxLayout;

namespace davo {

class NoticeBox;

// "Masraf İşlemleri": one card per expense category with what was spent in it this month, the
// total counted in the general account above them, the whole register as a PDF list, the category
// list to manage and "Yeni Masraf Ekle".
class ExpenseListScreen : public QWidget {
    Q_OBJECT
public:
    explicit ExpenseListScreen(QWidget* parent = nullptr);

    // Reads the categories again and draws the totals anew.
    void reload();
    const QList<ExpenseCategory>& categories() const { return categories_; }

    QCoro::Task<void> exportPdf();
    void openCategory(const ExpenseCategory& category);
    void openCategoryList();
    void openNewExpense();

private:
    QWidget* card(const ExpenseCategory& category, QWidget* parent);

    ExpenseCategoryRepository categoryRepository_;
    ExpenseRepository repository_;
    QList<ExpenseCategory> categories_;
    QVBoxLayout* column_;
};

}  // namespace davo
