#pragma once

#include "core/data_health_sources.h"

namespace davo {

// The knowledge base's fill summary of the current tree: menus that are not exempt, the empty
// ones among them, and the empty branches by the titles of their topmost menus, sorted by path.
MenuFillFigures menuFillFromRepositories();

// The figures of the data-health report from the program's own stores; start-up installs them
// as DataHealthSources::standard().
DataHealthSources standardDataHealthSources();

}  // namespace davo
