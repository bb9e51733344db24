#pragma once

namespace davo {

// This area's part in the areas below it: the two checkers' rows of the tool search. Called once at start-up
// (and by the tests' main); calling it again changes nothing.
void registerClinicalLogic();

}  // namespace davo
