/*
 * Draws named icons as text in a bundled icon font. A name is looked up in a table of code points,
 * the resulting character is painted in the wanted colour and size, and the pixmap is kept in Qt's
 * shared cache. The font and the table are loaded together on first use and stay for the life of
 * the process. Missing assets or names lead to a substitute glyph instead of an error.
 */
#include "ui/kit/material_icons.h"

#include <QFontDatabase>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSet>

#include "utils/platform/asset_bundle.h"

namespace davo {

namespace {

struct IconFont {
    QString family;
    QHash<QString, char32_t> codepoints;
};

// The lambda runs once, on the first call, and a failed load is not tried again. The font is read
// before the table, so an exception from the font leaves both empty, while one from the table
// leaves the family set without code points.
const IconFont& iconFont() {
    static const IconFont loaded = [] {
        IconFont f;
        try {
            const int id = QFontDatabase::addApplicationFontFromData(
                AssetBundle::load("assets/fonts/MaterialIcons-Regular.ttf"));
            if (id >= 0) {
                const QStringList families = QFontDatabase::applicationFontFamilies(id);
                if (!families.isEmpty()) f.family = families.first();
            }
            const QByteArray table = AssetBundle::load("assets/fonts/MaterialIcons.codepoints");
            for (const QByteArray& line : table.split('\n')) {
                const QList<QByteArray> parts = line.trimmed().split(' ');
                // A usable line is a name and a hexadecimal number, so "home e88a" maps "home" to
                // 0xE88A. The empty piece after a final line break has one part and is skipped.
                if (parts.size() != 2) continue;
                bool ok = false;
                const uint cp = parts[1].toUInt(&ok, 16);
                if (ok) f.codepoints.insert(QString::fromLatin1(parts[0]), char32_t(cp));
            }
        } catch (const std::exception&) {
            // Without the font the fallback glyph below stands in for every icon.
        }
        return f;
    }();
    return loaded;
}

}  // namespace

QString MaterialIcons::family() {
    return iconFont().family;
}

bool MaterialIcons::contains(const QString& name) {
    return iconFont().codepoints.contains(name);
}

QString MaterialIcons::glyph(const QString& name) {
    const IconFont& f = iconFont();
    auto it = f.codepoints.constFind(name);
    if (it == f.codepoints.constEnd()) {
        // Said once per name, so a screen drawn again and again does not flood the console.
        static QSet<QString> reported;
        if (!reported.contains(name)) {
            reported.insert(name);
            qWarning("Simge yazı tipinde yok: %s", qPrintable(name));
        }
        it = f.codepoints.constFind(QString::fromLatin1(kFallbackName));
    }
    // The fallback name can be absent too, so the iterator is checked again before it is read. A
    // plain question mark needs no icon font.
    if (it == f.codepoints.constEnd() || f.family.isEmpty()) return QStringLiteral("?");
    const char32_t cp = *it;
    return QString::fromUcs4(&cp, 1);
}

QFont MaterialIcons::font(int pixelSize) {
    QFont font(family().isEmpty() ? QStringLiteral("Sans") : family());
    font.setPixelSize(pixelSize);
    // Keeps Qt from taking a missing character from another font.
    font.setStyleStrategy(QFont::NoFontMerging);
    return font;
}

// The key holds everything that changes the picture, including the colour's alpha, for example
// "davo-icon:home:#ff000000:24:2". A new parameter that affects the drawing has to join it, or
// callers would get each other's pixmaps. The cache may drop entries, in which case the icon is
// drawn again.
QPixmap MaterialIcons::pixmap(const QString& name, const QColor& color, int pixelSize, qreal dpr) {
    // Lists draw the same few icons on every row they build; each is drawn once and shared.
    const QString key = QStringLiteral("davo-icon:%1:%2:%3:%4")
                            .arg(name, color.name(QColor::HexArgb))
                            .arg(pixelSize)
                            .arg(dpr);
    QPixmap cached;
    if (QPixmapCache::find(key, &cached)) return cached;
    // Size 24 at ratio 2 allocates 48 by 48 device pixels, while the drawing below still uses a 24
    // by 24 rectangle.
    QPixmap pm(QSize(pixelSize, pixelSize) * dpr);
    pm.setDevicePixelRatio(dpr);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setPen(color);
    p.setFont(font(pixelSize));
    p.drawText(QRectF(0, 0, pixelSize, pixelSize), Qt::AlignCenter, glyph(name));
    p.end();
    QPixmapCache::insert(key, pm);
    return pm;
}

// Holds the same logical size at ratios 1 and 2, so Qt can choose the one that suits the screen.
QIcon MaterialIcons::icon(const QString& name, const QColor& color, int pixelSize) {
    QIcon icon;
    icon.addPixmap(pixmap(name, color, pixelSize, 1.0));
    icon.addPixmap(pixmap(name, color, pixelSize, 2.0));
    return icon;
}

}  // namespace davo
