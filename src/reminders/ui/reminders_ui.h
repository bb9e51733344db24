#pragma once

namespace davo {

// Registers the reminders' rows of the settings hub and home panels.
void registerRemindersUi();

}  // namespace davo
