#pragma once

namespace davo {

// Hands the pharmacy area's screens to the registries of the shell.
void registerPharmacyUi();

}  // namespace davo
