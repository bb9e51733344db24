#pragma once

namespace davo {

class TaxDeadlineRepository {
public:
    // Fills an empty "be_tax_deadlines" with the three general filings, each under its id with the
    // keys id, title, monthsDue, dayOfMonth, note, lastCompletedCycleKey and createdAt.
    static void seedDefaultsIfEmpty();
};

}  // namespace davo
