#pragma once

namespace davo {

// Hands the two personal hubs to the tool registry and the tool search.
void registerPersonalHubsUi();

}  // namespace davo
