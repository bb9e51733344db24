#pragma once

namespace davo {

// How something stands, told by logic and coloured by the screen from its theme.
enum class StatusTone { ok, warn, danger, caution, info, neutral };

}  // namespace davo
