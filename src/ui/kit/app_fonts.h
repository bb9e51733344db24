#pragma once

namespace davo {

// Loads the fonts shipped beside the program and makes the program's font fall back on them in
// a fixed order (Noto Sans, then DejaVu Sans for arrows and symbols, then Noto Color Emoji), so
// every character the screens show has a glyph, whatever fonts the system has.
void installAppFonts();

}  // namespace davo
