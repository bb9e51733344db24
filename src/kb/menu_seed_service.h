#pragma once

#include <QStringList>
#include <optional>

namespace davo {

// The stored outcome of the one-time creation of standard menus.
struct MenuSeedResult {
    int createdCount = 0;
    QStringList missingRoots;
};

// The one-time creation of standard sub-menus under the roots that the data packs bring. The
// knowledge-base module brings the groups and stores the result; until then nothing is created and
// nothing is stored, so the real seeding still runs once it arrives.
class MenuSeedService {
public:
    static void run() {}
    // The stored result under "menu_seed_last_result_20260919" in "be_settings", when it is a map.
    static std::optional<MenuSeedResult> lastResult();
};

}  // namespace davo
