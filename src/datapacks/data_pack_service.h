#pragma once

#include <QSet>
#include <QString>

namespace davo {

// The data packs of the knowledge base. No pack ships with the program yet, so there is never a
// shipped pack to install and no extra pack is known; the data-pack module fills these in.
class DataPackService {
public:
    // Whether the shipped pack is to be installed at start-up: never without a shipped manifest.
    static bool shouldAutoInstallBundled() { return false; }
    // Root menu ids of the extra packs named by the shipped manifest.
    static QSet<QString> loadExtraRoots() { return {}; }
};

}  // namespace davo
