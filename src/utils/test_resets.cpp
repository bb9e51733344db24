#include "utils/test_resets.h"

#include <array>
#include <vector>

namespace davo {

namespace {

using Stages = std::array<std::vector<std::function<void()>>, 3>;

// Built on first use: registrations run during static start-up, in no fixed order between files.
Stages& stages() {
    static Stages s;
    return s;
}

}  // namespace

void TestResets::add(ResetStage stage, std::function<void()> reset) {
    stages()[static_cast<std::size_t>(stage)].push_back(std::move(reset));
}

void TestResets::runAll() {
    for (const auto& stage : stages())
        for (const auto& reset : stage) reset();
}

}  // namespace davo
