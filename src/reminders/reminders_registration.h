#pragma once

namespace davo {

// The boxes and reminder sources of this area's own registers: doctor appointments,
// birthdays, appointments and special days. Called once at start-up (and by the tests' main); calling it
// again changes nothing.
void registerRemindersLogic();

}  // namespace davo
