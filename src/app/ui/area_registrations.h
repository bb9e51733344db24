#pragma once

namespace davo {

// Registers what every area brings to the shell: module screens and their stand-ins, rows of the
// settings hub, panels of the home screen, and tool screens, sub-entries and badge counts. Called once before
// the shell is built; calling it again starts from empty registries, so tests can run it in each fixture.
void registerAreas();

}  // namespace davo
