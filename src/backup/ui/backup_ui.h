#pragma once

namespace davo {

// Registers the backup screens and their settings rows.
void registerBackupUi();

}  // namespace davo
