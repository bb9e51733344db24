#pragma once

#include <QThreadPool>

namespace davo {

// A thread pool of one thread: what is handed to it runs task after task in the order handed,
// apart from the shared workers, so it never waits behind them.
class SerialPool : public QThreadPool {
public:
    SerialPool() { setMaxThreadCount(1); }
};

}  // namespace davo
