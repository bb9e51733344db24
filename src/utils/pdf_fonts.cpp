/*
 * Reads the document fonts as bytes and turns them into QFonts through Qt's application font
 * database. Loading and registering are separate steps, so the bytes can be read in one place and
 * given to toFonts in another. Families are remembered by content digest for the life of the
 * process, shared by all callers under a mutex.
 */
#include "utils/pdf_fonts.h"

#include <QCryptographicHash>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <stdexcept>

#include "utils/platform/asset_bundle.h"

namespace davo {

namespace {

QByteArray loadFont(const char* asset) {
    QByteArray bytes = AssetBundle::load(QString::fromLatin1(asset));
    if (bytes.isEmpty())
        throw std::runtime_error(QStringLiteral("PDF yazı tipi boş: %1").arg(asset).toStdString());
    return bytes;
}

// Registering the same file again would add another copy to the font database on every
// document, so each distinct file is registered once and its family remembered.
QString familyOf(const QByteArray& bytes, const char* what) {
    static QMutex mutex;
    static QHash<QByteArray, QString> families;
    const QByteArray digest = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    // Held through the registration below, so two threads that bring the same new font cannot both
    // add it. The hashing is done before, outside the lock.
    QMutexLocker lock(&mutex);
    auto it = families.constFind(digest);
    if (it != families.constEnd()) return *it;
    const int id = QFontDatabase::addApplicationFontFromData(bytes);
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    if (names.isEmpty())
        throw std::runtime_error(QStringLiteral("PDF yazı tipi okunamadı: %1").arg(what).toStdString());
    families.insert(digest, names.first());
    return names.first();
}

}  // namespace

QStringList DilekceFonts::families() const {
    QStringList out{regular.family()};
    // One family serving both roles is listed once.
    if (fallback.family() != regular.family()) out << fallback.family();
    return out;
}

PdfFontBytes loadPdfFontBytesNow() {
    return {loadFont(kPdfRegularFont), loadFont(kPdfBoldFont), loadFont(kPdfFallbackFont)};
}

QCoro::Task<PdfFontBytes> loadPdfFontBytes() {
    // Nothing is awaited here, so the files are read on the calling thread; a load error surfaces
    // where the task is awaited.
    co_return loadPdfFontBytesNow();
}

DilekceFonts toFonts(const PdfFontBytes& bytes) {
    DilekceFonts fonts;
    fonts.regular = QFont(familyOf(bytes.regular, "regular"));
    fonts.bold = QFont(familyOf(bytes.bold, "bold"));
    // Regular and bold files may share one family name; the weight then selects the bold face.
    fonts.bold.setWeight(QFont::Bold);
    fonts.fallback = QFont(familyOf(bytes.fallback, "fallback"));
    return fonts;
}

void registerPdfFonts() {
    // The fonts themselves are dropped; what stays is the registration, which later toFonts calls
    // with the same bytes find by digest.
    toFonts(loadPdfFontBytesNow());
}

}  // namespace davo
