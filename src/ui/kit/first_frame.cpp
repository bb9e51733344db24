#include "ui/kit/first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <utility>
#include <vector>

#include "utils/test_resets.h"

namespace davo {

namespace {

struct Waiting {
    QPointer<QObject> context;
    std::function<void()> job;
};

// Watches the application's events for the first paint of a window, then hands the waiting jobs
// to the event loop and steps aside.
class FirstFrameWatch : public QObject {
public:
    bool painted = false;
    std::vector<Waiting> waiting;

    void watch() {
        if (installed_ || !QCoreApplication::instance()) return;
        installed_ = true;
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Paint || painted || !watched->isWidgetType() ||
            !static_cast<QWidget*>(watched)->isWindow())
            return false;
        painted = true;
        QCoreApplication::instance()->removeEventFilter(this);
        installed_ = false;
        // The jobs start after this frame is painted and flushed, on later turns of the loop.
        for (Waiting& w : std::exchange(waiting, {}))
            if (w.context) QTimer::singleShot(0, w.context, std::move(w.job));
        return false;
    }

private:
    bool installed_ = false;
};

FirstFrameWatch& watch() {
    static FirstFrameWatch* w = new FirstFrameWatch;  // lives as long as the process
    return *w;
}

}  // namespace

void afterFirstFrame(QObject* context, std::function<void()> job) {
    FirstFrameWatch& w = watch();
    if (w.painted) {
        QTimer::singleShot(0, context, std::move(job));
        return;
    }
    w.waiting.push_back({context, std::move(job)});
    w.watch();
}

bool firstFramePainted() {
    return watch().painted;
}

void resetFirstFrameForTests() {
    FirstFrameWatch& w = watch();
    w.painted = false;
    w.waiting.clear();
}

namespace {
const TestResets::On kTestReset(ResetStage::State, [] { resetFirstFrameForTests(); });
}  // namespace

}  // namespace davo
