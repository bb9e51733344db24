#pragma once

namespace davo {

// Hands the drug area's screens to the registries of the shell.
void registerDrugsUi();

}  // namespace davo
