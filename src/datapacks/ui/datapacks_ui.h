#pragma once

namespace davo {

// Registers the data-pack and outside-web screens and their settings rows.
void registerDatapacksUi();

}  // namespace davo
