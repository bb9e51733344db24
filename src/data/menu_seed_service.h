#pragma once

namespace davo {

// The one-time creation of standard sub-menus under the roots that the data packs bring. The
// knowledge-base module brings the groups and stores the result; until then nothing is created and
// nothing is stored, so the real seeding still runs once it arrives.
class MenuSeedService {
public:
    static void run() {}
};

}  // namespace davo
