#pragma once

namespace davo {

// The terms of use are accepted once per installation; the current text is version 1.
constexpr int kDisclaimerVersion = 1;

// True without the settings box (the terms step is then skipped); otherwise true exactly when
// "disclaimer_accepted_version" holds an integer of at least 1.
bool disclaimerAccepted();
// Stores the acceptance when the settings box is open; a failed write is thrown.
void markDisclaimerAccepted();

}  // namespace davo
