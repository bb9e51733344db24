#pragma once

namespace davo {

// Hands the interaction checker and the prescription check to the tool registry and the tool
// search, and the code cards, the labelled-field viewer and the provenance banner to the knowledge
// base's opening road.
void registerClinicalUi();

}  // namespace davo
