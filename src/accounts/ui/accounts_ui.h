#pragma once

namespace davo {

// Registers the accounts' screens and their rows of the settings hub.
void registerAccountsUi();

}  // namespace davo
