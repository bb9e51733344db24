#pragma once

namespace davo {

// The pharmacy's part in the areas below it: its boxes, the stale-data
// reminder and the business position
// that net worth counts. Called once at start-up (and by the tests' main); calling it again
// changes nothing.
void registerPharmacyLogic();

// The reminder source of stale pharmacy data (pharmacy_reminders.cpp).
void registerPharmacyReminderSources();

}  // namespace davo
