#pragma once

#include "business/named_type.h"

namespace davo {

// A category of expenses ("Elektrik Gideri"), in "be_expense_categories" under its id.
struct ExpenseCategory : NamedType {
    static ExpenseCategory fromMap(const QVariantMap& map);
};

// The expense categories; undecodable ones are skipped and counted for the data-health report.
class ExpenseCategoryRepository : public NamedTypeRepository<ExpenseCategory> {
public:
    static inline const QString kBox = QStringLiteral("be_expense_categories");

    ExpenseCategoryRepository() : NamedTypeRepository<ExpenseCategory>(kBox) {}

    // Fills an empty box with the sixteen built-in categories, in their order, one write each; a
    // box holding any entry is left alone, so deleting every category brings them back at the
    // next start.
    static void seedDefaultsIfEmpty();
};

}  // namespace davo
