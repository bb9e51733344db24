#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

namespace davo {

// The Material Design icon font shipped under assets/fonts, looked up by icon name
// ("search", "add", "more_vert"). An unknown name, or a missing font file, gives a fallback
// glyph so a screen never shows an empty place where an icon belongs.
class MaterialIcons {
public:
    // Family name of the loaded icon font; empty when the font could not be loaded.
    static QString family();
    // The glyph of the icon as a one-character text; the fallback glyph for unknown names.
    static QString glyph(const QString& name);
    static bool contains(const QString& name);
    static QFont font(int pixelSize);
    // The glyph drawn in `color`, sharp at `pixelSize` and twice that.
    static QIcon icon(const QString& name, const QColor& color, int pixelSize = 24);
    static QPixmap pixmap(const QString& name, const QColor& color, int pixelSize, qreal dpr = 1.0);

    // Shown for names the font does not know.
    static constexpr const char* kFallbackName = "help_outline";
};

}  // namespace davo
