#pragma once

namespace davo {

// The finance registers' part in the areas below them: their boxes, the reminders of cards
// and loans and the business ones' lines of the pharmacy position. Called
// once at start-up (and by the tests' main); calling it again changes nothing.
void registerFinanceLogic();

// The reminder sources of cards and loans (finance_reminders.cpp).
void registerFinanceReminderSources();

}  // namespace davo
