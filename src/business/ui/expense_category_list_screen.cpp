/*
 * Sets up the shared named-type list for expense categories by giving it their repository, texts
 * and pick mode; the behaviour comes from the base class.
 */
#include "business/ui/expense_category_list_screen.h"

namespace davo {

ExpenseCategoryListScreen::ExpenseCategoryListScreen(bool pickMode, QWidget* parent)
    : NamedTypeListScreen<ExpenseCategory>(
          namedTypeRepositoryConfig<ExpenseCategory, ExpenseCategoryRepository>(
              pickMode, QStringLiteral("Masraf Türü"), QStringLiteral("Masraf Türü Listesi"),
              QStringLiteral("Henüz masraf türü eklenmedi."), QStringLiteral("category")),
          parent) {
    setObjectName("masraf-turu-listesi");
}

}  // namespace davo
