#pragma once

#include <QList>
#include <QPointer>
#include <QPromise>
#include <memory>

#include "utils/platform/embedded_browser.h"

class QWebEngineProfile;
class QWebEngineView;

namespace davo {

class GuardedWebPage;

// The embedded browser over Qt WebEngine: an off-the-record profile of its own (nothing on disk,
// no HTTP cache, cookies only in memory), scripts on, every navigation and new window put to the
// decision, downloads refused. Built into its own library so that only the program and the
// browser's own test carry Qt WebEngine.
class WebEngineBrowser : public EmbeddedBrowser {
    Q_OBJECT
public:
    WebEngineBrowser(const EmbeddedBrowserOptions& options, QWidget* parent);
    ~WebEngineBrowser() override;

    QWidget* view() const override;
    QCoro::Task<QVariant> runJavaScript(const QString& script) override;
    void deleteAllCookies() override;

    // Installs this browser as the program's embedded browser. Called in main() before the
    // application object exists: running as root, Chromium's sandbox cannot start, so it is
    // switched off for such a process.
    static void install();

Q_SIGNALS:
    void downloadRefused(const QUrl& url);

private:
    void open();

    EmbeddedBrowserOptions options_;
    QWebEngineProfile* profile_;
    GuardedWebPage* page_;
    QPointer<QWebEngineView> view_;
    // Script results still awaited; a browser going away answers them with an invalid value.
    QList<std::shared_ptr<QPromise<QVariant>>> pending_;
};

}  // namespace davo
