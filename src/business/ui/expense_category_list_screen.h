#pragma once

#include "business/expense_category_repository.h"
#include "ui/kit/named_type_list_screen.h"

namespace davo {

// The expense categories: managed from the expense list ("Masraf Türü Listesi"), or picked from
// the expense form ("Masraf Türü Seç"), where a category added is picked at once.
class ExpenseCategoryListScreen : public NamedTypeListScreen<ExpenseCategory> {
public:
    explicit ExpenseCategoryListScreen(bool pickMode, QWidget* parent = nullptr);
};

}  // namespace davo
