#include "murv/util/murv_log.h"

#include <cstdio>
#include <string>
#include <utility>

namespace murv {
namespace {

LogSink& currentSink() {
    static LogSink sink;
    return sink;
}

}  // namespace

void logMessage(std::string_view message) {
    if (const LogSink& sink = currentSink()) {
        sink(message);
        return;
    }
    const std::string line = std::string(message) + "\n";
    std::fputs(line.c_str(), stderr);
}

LogSink setLogSink(LogSink sink) {
    return std::exchange(currentSink(), std::move(sink));
}

}  // namespace murv
