#pragma once

namespace davo {

// Registers the agenda's screens, rows of the settings hub and home panels.
void registerAgendaUi();

}  // namespace davo
