/*
 * Hands each message to the installed sink or, without one, to stderr, with one mutex guarding the
 * sink and the call into it.
 */
#include "murv/util/murv_log.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace murv {
namespace {

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

// Large batches are encoded on helper threads, which may warn too.
std::mutex& sinkMutex() {
    static std::mutex mutex;
    return mutex;
}

}  // namespace

void logMessage(std::string_view message) {
    // Held while the sink runs, so a sink must not call logMessage() or setLogSink(): the mutex is
    // not recursive.
    const std::lock_guard lock(sinkMutex());
    if (const LogSink& sink = currentSink()) {
        sink(message);
        return;
    }
    const std::string line = std::string(message) + "\n";
    std::fputs(line.c_str(), stderr);
}

LogSink setLogSink(LogSink sink) {
    const std::lock_guard lock(sinkMutex());
    return std::exchange(currentSink(), std::move(sink));
}

}  // namespace murv
