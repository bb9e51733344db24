/*
 * Turns names relative to the program's own folder into full paths and reads the files there, with
 * a replaceable root that every lookup asks for afresh.
 */
#include "utils/platform/asset_bundle.h"

#include <QCoreApplication>
#include <QFile>
#include <stdexcept>

#include "utils/test_resets.h"

namespace davo {

namespace {
QString& rootOverride() {
    static QString root;
    return root;
}
QString root() {
    if (!rootOverride().isEmpty()) return rootOverride();
    return QCoreApplication::applicationDirPath();
}
}  // namespace

QString AssetBundle::path(const QString& relative) {
    return root() + "/" + relative;
}

bool AssetBundle::exists(const QString& relative) {
    return QFile::exists(path(relative));
}

QByteArray AssetBundle::load(const QString& relative) {
    QFile f(path(relative));
    // Any failure to open ends here, not only a missing file; the message carries the relative
    // name, without the root that was searched.
    if (!f.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("Program dosyası bulunamadı: %1").arg(relative).toStdString());
    return f.readAll();
}

void AssetBundle::setRoot(const QString& r) {
    rootOverride() = r;
}

namespace {
const TestResets::On kTestReset(ResetStage::Seams, [] { AssetBundle::setRoot(QString()); });
}  // namespace

}  // namespace davo
