#pragma once

namespace davo {

// The accounts' part in the areas below them: the box of the module switches, and the tool
// catalogue asks here whether somebody is logged in and which modules the switches allow. Called once at
// start-up (and by the tests' main); calling it again changes nothing.
void registerAccountsLogic();

}  // namespace davo
