#pragma once

namespace davo {

// Registers the knowledge base's screens, rows of the settings hub and home panels.
void registerKbUi();

}  // namespace davo
