#pragma once

namespace davo {

class ExpenseCategoryRepository {
public:
    // Fills an empty "be_expense_categories" with the built-in expense categories. The records take the shape
    // of their own module, which is not here yet: until it is, nothing is written, and the box stays empty so
    // that the module seeds it at its first start.
    static void seedDefaultsIfEmpty() {}
};

}  // namespace davo
