/*
 * Passes links and files to the desktop through one replaceable process-wide opener, and offers a
 * recording one for tests.
 */
#include "utils/platform/link_opener.h"

#include <QDesktopServices>
#include <stdexcept>

#include "utils/test_resets.h"

namespace davo {

namespace {
std::shared_ptr<LinkOpener>& current() {
    static std::shared_ptr<LinkOpener> opener;
    return opener;
}
}  // namespace

LinkOpener& LinkOpener::instance() {
    auto& o = current();
    // Null stands for the system opener, which is built here on demand, also after
    // setInstance(nullptr).
    if (!o) o = std::make_shared<DesktopLinkOpener>();
    return *o;
}

void LinkOpener::setInstance(std::shared_ptr<LinkOpener> opener) {
    current() = std::move(opener);
}

bool DesktopLinkOpener::openUrl(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

bool DesktopLinkOpener::openFile(const QString& path) {
    // fromLocalFile() encodes characters such as # in a file name, which would otherwise start a
    // URL fragment.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool RecordingLinkOpener::openUrl(const QUrl& url) {
    // Thrown before recording, so openedUrls holds no failed request; one refused through `accept`
    // is still listed.
    if (!failWith.isEmpty()) throw std::runtime_error(failWith.toStdString());
    openedUrls.append(url);
    return accept;
}

bool RecordingLinkOpener::openFile(const QString& path) {
    if (!failWith.isEmpty()) throw std::runtime_error(failWith.toStdString());
    openedFiles.append(path);
    return accept;
}

namespace {
const TestResets::On kTestReset(ResetStage::Seams, [] { LinkOpener::setInstance(nullptr); });
}  // namespace

}  // namespace davo
