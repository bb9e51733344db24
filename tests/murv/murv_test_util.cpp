/*
 * Builds the registry shared by the tests and directs log lines into a LogCapture while it lives.
 */
#include "murv_test_util.h"

#include "murv/adapters/toolkit_adapters.h"
#include "murv/util/murv_log.h"

namespace murv::test {

TypeRegistryImpl& engineRegistry() {
    // Built on the first call and never deleted, so references stay valid until the program ends.
    static TypeRegistryImpl* registry = [] {
        auto* r = new TypeRegistryImpl();
        r->registerDefaultAdapters();
        registerToolkitAdapters(*r);
        return r;
    }();
    return *registry;
}

LogCapture::LogCapture() {
    setLogSink([this](std::string_view line) { lines_.emplace_back(line); });
}

LogCapture::~LogCapture() {
    // The sink captured this, so it has to go before the object does.
    setLogSink({});
}

}  // namespace murv::test
