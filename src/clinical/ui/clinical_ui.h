#pragma once

namespace davo {

// Hands the code cards, the labelled-field viewer and the provenance banner to the knowledge
// base's opening road.
void registerClinicalUi();

}  // namespace davo
