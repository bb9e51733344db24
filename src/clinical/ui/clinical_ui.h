#pragma once

namespace davo {

// Hands the interaction checker and the prescription check to the tool registry and the tool search.
void registerClinicalUi();

}  // namespace davo
