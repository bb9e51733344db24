#pragma once

namespace davo {

// The business registers' part in the areas below them: their boxes, the
// vehicles' line of the net worth, their lines of the pharmacy position, their reminders and the
// daily expiry summary. Called once at start-up (and by the tests' main); calling it again changes nothing.
void registerBusinessLogic();

// The reminder sources of the business registers (business_reminders.cpp).
void registerBusinessReminderSources();

}  // namespace davo
