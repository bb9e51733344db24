#pragma once

namespace davo {

// The finance registers' part in the areas below them: their boxes, their rows of the tool search and the
// reminders of cards
// and loans. Called
// once at start-up (and by the tests' main); calling it again changes nothing.
void registerFinanceLogic();

// The reminder sources of cards and loans (finance_reminders.cpp).
void registerFinanceReminderSources();

}  // namespace davo
