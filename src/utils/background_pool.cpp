#include "utils/background_pool.h"

namespace davo {

QThreadPool& backgroundPool() {
    static QThreadPool pool;
    // A thread ending runs the crypto library's thread clean-up under a global lock; one that never
    // ends cannot leave that lock held in a child forked meanwhile.
    static const bool kept = (pool.setExpiryTimeout(-1), true);
    (void)kept;
    return pool;
}

}  // namespace davo
