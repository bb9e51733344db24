#pragma once

namespace davo {

// This area's part in the areas below it: nothing but its rows of the tool
// catalogue, which are data (tools.json). Called once at start-up
// (and by the tests' main); calling it again changes nothing.
void registerClinicalLogic();

}  // namespace davo
