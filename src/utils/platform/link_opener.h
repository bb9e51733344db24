#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <memory>

namespace davo {

// Hands links and files to the system: web, mail and telephone links to their default
// programs, local files to their default application. Callers check links before (see
// safe_links.h); this only launches. Answers whether the system accepted the request.
class LinkOpener {
public:
    virtual ~LinkOpener() = default;
    virtual bool openUrl(const QUrl& url) = 0;
    virtual bool openFile(const QString& path) = 0;

    static LinkOpener& instance();
    // Tests hand in a fake; nullptr returns to the system opener.
    static void setInstance(std::shared_ptr<LinkOpener> opener);
};

// The system opener, over QDesktopServices.
class DesktopLinkOpener : public LinkOpener {
public:
    bool openUrl(const QUrl& url) override;
    bool openFile(const QString& path) override;
};

// Test double: records every request and answers `accept`; with `failWith` set every request
// throws that message instead, as a broken launcher would.
class RecordingLinkOpener : public LinkOpener {
public:
    bool openUrl(const QUrl& url) override;
    bool openFile(const QString& path) override;

    QList<QUrl> openedUrls;
    QStringList openedFiles;
    bool accept = true;
    QString failWith;
};

}  // namespace davo
