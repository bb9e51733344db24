#pragma once

namespace davo {

// Combo boxes, spin boxes and sliders take the mouse wheel only while they have the keyboard
// focus; otherwise the wheel scrolls the page under them, so scrolling a long form never
// changes a value the user did not mean to touch. Installed once on the application.
void installWheelGuard();

}  // namespace davo
