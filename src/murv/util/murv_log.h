#pragma once

#include <functional>
#include <string_view>

namespace murv {

// The engine's few console messages (warnings, recovery notes) all pass through here and go
// to stderr, unless a test or the host program installs its own sink.
using LogSink = std::function<void(std::string_view)>;

void logMessage(std::string_view message);

// Installs a sink (an empty one restores stderr) and returns the previous one.
LogSink setLogSink(LogSink sink);

}  // namespace murv
