#pragma once

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>

class QWidget;

namespace davo {

// What a screen asks of a browser it embeds.
struct EmbeddedBrowserOptions {
    // Opened once the browser reports itself ready.
    QUrl startUrl;
    // Asked for every navigation of the page and its frames, and for every new window or pop-up;
    // false cancels it. Without a decision nothing is let through.
    std::function<bool(const QUrl&)> allowNavigation;
};

// A web browser inside a screen (the SGK portal). It runs scripts, keeps nothing on disk, has no
// HTTP cache and refuses downloads; pages that want a new window get the same navigation check
// and open in the same view. The browser object lives as a child of the `parent` given to
// create(); its view is a widget the screen puts in its layout.
class EmbeddedBrowser : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<EmbeddedBrowser*(const EmbeddedBrowserOptions& options, QWidget* parent)>;

    ~EmbeddedBrowser() override = default;

    // The widget that shows the page; owned by the browser's parent widget.
    virtual QWidget* view() const = 0;
    // Evaluates `script` in the open page and gives its result as the page gave it (text, number,
    // list, map); an invalid value when the page went away or the script failed.
    virtual QCoro::Task<QVariant> runJavaScript(const QString& script) = 0;
    // Deletes every cookie of the browser's session; runs in the background, failures ignored.
    virtual void deleteAllCookies() = 0;

    // A new browser through the installed factory, or nullptr when none is installed (a program
    // built without the browser, tests that install none).
    static EmbeddedBrowser* create(const EmbeddedBrowserOptions& options, QWidget* parent);
    // The program installs the real browser at start; tests a fake. An empty factory removes it.
    static void setFactory(Factory factory);

Q_SIGNALS:
    // The browser is ready for scripts and begins loading the start address.
    void created();
    // A page finished loading; its address (empty when the browser gives none).
    void pageFinished(const QUrl& url);
    // A navigation or a new window was cancelled by the decision.
    void navigationRefused(const QUrl& url);

protected:
    explicit EmbeddedBrowser(QObject* parent) : QObject(parent) {}
};

}  // namespace davo
