#pragma once

#include <functional>

namespace davo {

// Every process-wide service, cache and seam hands in here how to put itself back as a fresh
// process finds it, so the test fixtures reset all of them without knowing each one.
// Stages run in order: state that may still read boxes first, then the boxes, then the seams the
// boxes and services were opened through (folders, clock, keychain).
enum class ResetStage { State, Boxes, Seams };

class TestResets {
public:
    // Registers one reset; call through a namespace-scope `TestResets::On` beside the singleton.
    static void add(ResetStage stage, std::function<void()> reset);
    // Runs every registered reset, stage by stage, each stage in the order they were added.
    static void runAll();

    struct On {
        On(ResetStage stage, std::function<void()> reset) { add(stage, std::move(reset)); }
        explicit On(std::function<void()> reset) { add(ResetStage::State, std::move(reset)); }
    };
};

}  // namespace davo
