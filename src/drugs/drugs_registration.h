#pragma once

namespace davo {

// This area's part in the areas below it: the dates of the drug tables on the
// data-source list. Called once at start-up (and by the tests' main); calling it again changes nothing.
void registerDrugsLogic();

}  // namespace davo
