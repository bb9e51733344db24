#pragma once

namespace davo {

// Hands the business registers' screens to the registries of the shell.
void registerBusinessUi();

}  // namespace davo
