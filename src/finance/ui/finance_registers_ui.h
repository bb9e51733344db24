#pragma once

namespace davo {

// Hands the bank, card and loan screens to the registries of the shell.
void registerFinanceRegistersUi();

}  // namespace davo
