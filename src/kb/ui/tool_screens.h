#pragma once

#include <QString>

#include "kb/arac_tanimi.h"
#include "kb/tool_search.h"

class QWidget;

namespace davo {

// The screen of a tool, of one of its sub-entries, or of a tool-search entry; a tool whose area
// is not built yet gets the placeholder screen.
QWidget* aracEkrani(const AracTanimi& tool);
QWidget* aracMaddeEkrani(const AracMaddesi& entry);
QWidget* toolSearchScreen(const ToolSearchEntry& entry);

// The honest page of a tool that this version does not have yet (key "arac-hazir-degil").
QWidget* aracHazirDegilScreen(const QString& title);

}  // namespace davo
