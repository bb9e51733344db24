#include "utils/background_pool.h"

namespace davo {

namespace {

// A thread ending runs the crypto library's thread clean-up under a global lock; one that never
// ends cannot leave that lock held in a child forked meanwhile.
class KeptPool : public QThreadPool {
public:
    KeptPool() { setExpiryTimeout(-1); }
};

}  // namespace

QThreadPool& backgroundPool() {
    static KeptPool pool;
    return pool;
}

}  // namespace davo
