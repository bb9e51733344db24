#pragma once

class QWidget;

namespace davo {

struct SettingsRowContext;

// The settings row of the portal's addresses: the start address (or that none is set), and on a
// tap the two questions for the start address and the domain its pages must stay in.
void addMedulaSettingsRow(const SettingsRowContext& context);

// Asks for both addresses and stores them once they fit together; answers whether it stored.
bool editMedulaAddresses(QWidget* context);

}  // namespace davo
