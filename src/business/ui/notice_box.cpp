/*
 * Shows a wrapped plain-text label whose warning flag, fixed at construction, picks the font
 * weight and the colours; the colours are applied once while building and again on each theme
 * change.
 */
#include "business/ui/notice_box.h"

#include "ui/kit/app_theme.h"
#include "ui/kit/primitives.h"
#include "ui/kit/relative_font.h"
#include "ui/kit/screen_page.h"

namespace davo {

NoticeBox::NoticeBox(const QString& key, const QString& text, bool warning, QWidget* parent)
    : QLabel(text, parent), warning_(warning) {
    setObjectName(key);
    setWordWrap(true);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::TextSelectableByMouse);
    setRelativeFont(this, {0.92, warning ? QFont::DemiBold : QFont::Normal});
    paintColours();
    whenThemeChanges(this, [this] { paintColours(); });
}

void NoticeBox::paintColours() {
    const AppTheme& t = currentTheme();
    // Background and ink are chosen by the same flag, so the text keeps the scheme colour meant to
    // be read on that background.
    const QColor back = warning_ ? t.scheme.errorContainer : t.scheme.surfaceContainerHigh;
    const QColor ink = warning_ ? t.scheme.onErrorContainer : t.scheme.onSurfaceVariant;
    kit::stylePill(this, {ink, back, {}, 12, 10, 12, std::nullopt});
}

}  // namespace davo
