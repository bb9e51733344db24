#pragma once

#include <QThreadPool>

namespace davo {

// A thread pool of one thread: what is handed to it runs task after task in the order handed,
// apart from the shared workers, so it never waits behind them. Its thread, once started, stays
// for the program's life: it is not started afresh for every task that comes after a pause, and
// it never ends at a moment nobody chose.
class SerialPool : public QThreadPool {
public:
    SerialPool() {
        setMaxThreadCount(1);
        setExpiryTimeout(-1);
    }
};

}  // namespace davo
