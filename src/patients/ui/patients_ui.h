#pragma once

namespace davo {

// Hands the patient gate to the tool "HASTA TAKİP ASİSTANI" (with its badge of due follow-ups) and
// to its tool-search entry, and registers the patient records with the backup restore.
void registerPatientsUi();

}  // namespace davo
