#pragma once

namespace davo {

// The SGK registers' part in the areas below them: their boxes and their lines of the
// pharmacy position. Called once at start-up (and by
// the tests' main); calling it again changes nothing.
void registerSgkLogic();

}  // namespace davo
