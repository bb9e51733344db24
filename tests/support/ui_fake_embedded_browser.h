#pragma once

#include <QCoro/QCoroFuture>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <memory>

#include "utils/platform/embedded_browser.h"

namespace davo::testing {

// A browser for screen tests: it shows a plain label, reports ready and finished pages when the
// test says so, answers scripts with `result` (at once, or when the test releases them with
// `hold` set) and counts cookie deletions in a log that outlives it.
class FakeEmbeddedBrowser : public EmbeddedBrowser {
    Q_OBJECT
public:
    struct Log {
        QList<EmbeddedBrowserOptions> opened;
        QStringList scripts;
        int cookieDeletions = 0;
        QPointer<FakeEmbeddedBrowser> last;
        QVariant result;
        bool hold = false;
    };

    FakeEmbeddedBrowser(const EmbeddedBrowserOptions& options, QWidget* parent, std::shared_ptr<Log> log)
        : EmbeddedBrowser(parent),
          log_(std::move(log)),
          view_(new QLabel(QStringLiteral("tarayıcı"), parent)) {
        view_->setObjectName("fake-browser-view");
        log_->opened.append(options);
        log_->last = this;
    }
    ~FakeEmbeddedBrowser() override { answer(QVariant()); }

    // Every browser the screens create from now on is a fake writing to the log.
    static std::shared_ptr<Log> install() {
        auto log = std::make_shared<Log>();
        setFactory([log](const EmbeddedBrowserOptions& options, QWidget* parent) -> EmbeddedBrowser* {
            return new FakeEmbeddedBrowser(options, parent, log);
        });
        return log;
    }

    QWidget* view() const override { return view_; }
    QCoro::Task<QVariant> runJavaScript(const QString& script) override {
        log_->scripts.append(script);
        auto promise = std::make_shared<QPromise<QVariant>>();
        promise->start();
        pending_ = promise;
        if (!log_->hold) answer(log_->result);
        QFuture<QVariant> future = promise->future();
        co_await future;
        co_return future.resultCount() > 0 ? future.result() : QVariant();
    }
    void deleteAllCookies() override { ++log_->cookieDeletions; }

    void ready() { Q_EMIT created(); }
    void finish(const QUrl& url) { Q_EMIT pageFinished(url); }
    // Answers a held script.
    void answer(const QVariant& value) {
        if (!pending_) return;
        pending_->addResult(value);
        pending_->finish();
        pending_.reset();
    }
    bool waiting() const { return pending_ != nullptr; }

private:
    std::shared_ptr<Log> log_;
    QLabel* view_;
    std::shared_ptr<QPromise<QVariant>> pending_;
};

}  // namespace davo::testing
