#pragma once

namespace davo {

// This area's part in the areas below it: nothing but its row of the tool
// catalogue, which is data (tools.json). Called once at
// start-up (and by the tests' main); calling it again changes nothing.
void registerPatientsLogic();

}  // namespace davo
