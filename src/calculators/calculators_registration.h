#pragma once

namespace davo {

// The calculators' part in the areas below them: the box of the saved retirement
// profiles. Called
// once at start-up (and by the tests' main); calling it again changes nothing.
void registerCalculatorsLogic();

}  // namespace davo
