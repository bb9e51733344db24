#include "utils/platform/webengine/web_engine_browser.h"

#include <QCoreApplication>
#include <QCoro/QCoroFuture>
#include <QTimer>
#include <QWebEngineCookieStore>
#include <QWebEngineDownloadRequest>
#include <QWebEngineNewWindowRequest>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace davo {

// The page that puts every navigation and every new window to the browser's decision.
class GuardedWebPage : public QWebEnginePage {
public:
    GuardedWebPage(QWebEngineProfile* profile, WebEngineBrowser* browser,
                   std::function<bool(const QUrl&)> allow)
        : QWebEnginePage(profile, browser), browser_(browser), allow_(std::move(allow)) {
        // A pop-up or a link to a new window opens here, in the same view, once the decision lets
        // its address through; the window itself is never made (createWindow answers none).
        connect(this, &QWebEnginePage::newWindowRequested, this, [this](QWebEngineNewWindowRequest& request) {
            const QUrl url = request.requestedUrl();
            if (allowed(url))
                load(url);
            else
                Q_EMIT browser_->navigationRefused(url);
        });
    }

    bool allowed(const QUrl& url) const { return allow_ && allow_(url); }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType, bool) override {
        if (allowed(url)) return true;
        Q_EMIT browser_->navigationRefused(url);
        return false;
    }
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    WebEngineBrowser* browser_;
    std::function<bool(const QUrl&)> allow_;
};

WebEngineBrowser::WebEngineBrowser(const EmbeddedBrowserOptions& options, QWidget* parent)
    : EmbeddedBrowser(parent), options_(options) {
    // A profile without a storage name is off the record: cookies, storage and cache stay in
    // memory and go with the profile.
    profile_ = new QWebEngineProfile(this);
    profile_->setHttpCacheType(QWebEngineProfile::NoCache);
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    connect(profile_, &QWebEngineProfile::downloadRequested, this,
            [this](QWebEngineDownloadRequest* download) {
                const QUrl url = download->url();
                download->cancel();
                Q_EMIT downloadRefused(url);
            });
    page_ = new GuardedWebPage(profile_, this, options_.allowNavigation);
    page_->settings()->setAttribute(QWebEngineSettings::JavascriptEnabled, true);
    connect(page_, &QWebEnginePage::loadFinished, this, [this](bool) { Q_EMIT pageFinished(page_->url()); });
    view_ = new QWebEngineView(parent);
    view_->setObjectName("embedded-browser-view");
    view_->setPage(page_);
    // Ready once the screen had a turn to connect to the signals.
    QTimer::singleShot(0, this, &WebEngineBrowser::open);
}

WebEngineBrowser::~WebEngineBrowser() {
    for (const auto& promise : pending_) {
        promise->addResult(QVariant());
        promise->finish();
    }
    // The page goes before its profile, and the view before its page.
    delete view_.data();
    delete page_;
    delete profile_;
}

void WebEngineBrowser::open() {
    Q_EMIT created();
    if (options_.startUrl.isValid()) page_->load(options_.startUrl);
}

QWidget* WebEngineBrowser::view() const {
    return view_.data();
}

QCoro::Task<QVariant> WebEngineBrowser::runJavaScript(const QString& script) {
    auto promise = std::make_shared<QPromise<QVariant>>();
    promise->start();
    pending_.append(promise);
    QPointer<WebEngineBrowser> self(this);
    page_->runJavaScript(script, [self, promise](const QVariant& result) {
        if (self) self->pending_.removeOne(promise);
        if (promise->future().isFinished()) return;
        promise->addResult(result);
        promise->finish();
    });
    QFuture<QVariant> future = promise->future();
    co_await future;
    co_return future.resultCount() > 0 ? future.result() : QVariant();
}

void WebEngineBrowser::deleteAllCookies() {
    profile_->cookieStore()->deleteAllCookies();
}

void WebEngineBrowser::install() {
#ifdef Q_OS_UNIX
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
#endif
    // The web engine shares its GL contexts with the window's; Qt wants this said before the
    // application object exists.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    EmbeddedBrowser::setFactory(
        [](const EmbeddedBrowserOptions& options, QWidget* parent) -> EmbeddedBrowser* {
            return new WebEngineBrowser(options, parent);
        });
}

}  // namespace davo
