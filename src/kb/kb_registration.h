#pragma once

namespace davo {

// The knowledge base's part in the areas below it: the box of the annotations. Called once at
// start-up (and by the tests' main); calling it again changes nothing.
void registerKbLogic();

}  // namespace davo
