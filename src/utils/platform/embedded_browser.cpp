/*
 * Keeps one process-wide factory and builds browsers through it, so this code depends on no
 * particular browser engine.
 */
#include "utils/platform/embedded_browser.h"

#include "utils/test_resets.h"

namespace davo {

namespace {
EmbeddedBrowser::Factory& installed() {
    // Made at first use, so setFactory() works even while other files' statics are still being
    // built.
    static EmbeddedBrowser::Factory factory;
    return factory;
}
}  // namespace

EmbeddedBrowser* EmbeddedBrowser::create(const EmbeddedBrowserOptions& options, QWidget* parent) {
    const Factory& factory = installed();
    return factory ? factory(options, parent) : nullptr;
}

void EmbeddedBrowser::setFactory(Factory factory) {
    installed() = std::move(factory);
}

namespace {
const TestResets::On kTestReset(ResetStage::Seams, [] { EmbeddedBrowser::setFactory({}); });
}  // namespace

}  // namespace davo
