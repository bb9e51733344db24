#include "support/davo_test.h"

#include "utils/test_resets.h"

// Each service registers its own reset beside its code (utils/test_resets.h); a new singleton
// needs no line here.
void resetProcessState() {
    davo::TestResets::runAll();
}
