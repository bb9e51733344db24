/*
 * Keeps widget fonts in proportion to the application font. `setRelativeFont` hangs one named
 * `RelativeFont` object on a widget, which computes the font again when the text scale, the
 * application font or the widget's parent changes. A changed "fontScale" property is not noticed
 * by itself, so `refreshRelativeFonts` has to follow it.
 */
#include "ui/kit/relative_font.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include "core/app_settings.h"

namespace davo {

namespace {

class RelativeFont : public QObject {
    Q_OBJECT
public:
    RelativeFont(QWidget* widget, const FontStyle& style) : QObject(widget), widget_(widget), style_(style) {
        setObjectName(QStringLiteral("relative-font"));
        widget->installEventFilter(this);
        // The main window sets the scaled program font when the text scale changes; an explicit
        // font hears nothing of it, so it is made again once that has happened.
        connect(&AppSettings::instance(), &AppSettings::textScaleChanged, this,
                [this] { QTimer::singleShot(0, this, [this] { apply(); }); });
    }

    void setStyle(const FontStyle& style) { style_ = style; }

    // The size is computed from the application font, not from the widget's own, so repeated calls
    // do not compound: 10 points with factor 1.2 under a "fontScale" of 0.5 give 6 points each
    // time. Weight, spacing and families that the style leaves unset stay as the widget's font has
    // them.
    void apply() {
        const double scale = style_.factor * inheritedFontScale(widget_);
        const QFont base = QApplication::font();
        QFont f = widget_->font();
        // Qt reports a point size of -1 for a font that was set in pixels.
        if (base.pointSizeF() > 0)
            f.setPointSizeF(base.pointSizeF() * scale);
        else
            f.setPixelSize(qMax(1, qRound(base.pixelSize() * scale)));
        if (style_.weight >= 0) f.setWeight(QFont::Weight(style_.weight));
        f.setItalic(style_.italic);
        if (style_.letterSpacing != 0) f.setLetterSpacing(QFont::AbsoluteSpacing, style_.letterSpacing);
        if (!style_.families.isEmpty()) {
            f.setFamilies(style_.families);
            f.setStyleHint(QFont::Monospace);
        }
        widget_->setFont(f);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A new parent can bring other "fontScale" values with it.
        if (watched == widget_ &&
            (event->type() == QEvent::ApplicationFontChange || event->type() == QEvent::ParentChange))
            apply();
        return false;
    }

private:
    QWidget* widget_;
    FontStyle style_;
};

}  // namespace

double inheritedFontScale(const QWidget* widget) {
    double scale = 1.0;
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        const QVariant s = w->property("fontScale");
        if (s.isValid()) scale *= s.toDouble();
    }
    return scale;
}

void setRelativeFont(QWidget* widget, const FontStyle& style) {
    auto* rf = widget->findChild<RelativeFont*>(QStringLiteral("relative-font"), Qt::FindDirectChildrenOnly);
    if (rf)
        rf->setStyle(style);
    else
        rf = new RelativeFont(widget, style);
    rf->apply();
}

// The search goes through all levels and includes the object hung on `root` itself.
void refreshRelativeFonts(QWidget* root) {
    for (auto* rf : root->findChildren<RelativeFont*>(QStringLiteral("relative-font"))) rf->apply();
}

}  // namespace davo

#include "relative_font.moc"
