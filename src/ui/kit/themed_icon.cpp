/*
 * Paints named icons on labels and buttons and keeps them in step with the theme and the text
 * scale. setThemedIcon attaches one helper object to the widget, which remembers name, ink and
 * size and paints again when either changes, so callers set an icon once. A second call on the
 * same widget updates that helper. The ink is turned into a colour at each paint, so it follows
 * the theme.
 */
#include "ui/kit/themed_icon.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPointer>
#include <cmath>

#include "core/app_settings.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/material_icons.h"

namespace davo {

namespace {

// A child of its target, so it is deleted with it and its connections end. Q_OBJECT in a .cpp file
// is why the .moc is included at the end.
class ThemedIcon : public QObject {
    Q_OBJECT
public:
    ThemedIcon(QWidget* target, QString name, Ink ink, int size)
        : QObject(target), target_(target), name_(std::move(name)), ink_(ink), size_(size) {
        setObjectName(QStringLiteral("themed-icon"));
        connect(&ThemeNotifier::instance(), &ThemeNotifier::changed, this, [this] { paint(); });
        connect(&AppSettings::instance(), &AppSettings::textScaleChanged, this, [this] { paint(); });
    }

    // Only stores the values; attach paints afterwards.
    void set(const QString& name, Ink ink, int size) {
        name_ = name;
        ink_ = ink;
        size_ = size;
    }

    void paint() {
        if (!target_) return;
        // The size is meant for a text scale of 1: with a scale of 1.25 after clamping, 24 becomes
        // 30 pixels.
        const int px =
            int(std::lround(size_ * AppSettings::clampTextScale(AppSettings::instance().textScale())));
        const QColor color = inkColor(ink_, currentTheme());
        if (auto* label = qobject_cast<QLabel*>(target_.data())) {
            label->setPixmap(MaterialIcons::pixmap(name_, color, px, label->devicePixelRatioF()));
            // Keeps a layout from squeezing the label below its icon.
            label->setMinimumSize(px, px);
        } else if (auto* button = qobject_cast<QAbstractButton*>(target_.data())) {
            button->setIcon(MaterialIcons::icon(name_, color, px));
            button->setIconSize(QSize(px, px));
        }
    }

private:
    QPointer<QWidget> target_;
    QString name_;
    Ink ink_;
    int size_;
};

void attach(QWidget* target, const QString& name, Ink ink, int size) {
    // Direct children only, so the icon of a widget inside the target is not mistaken for its own.
    auto* icon = target->findChild<ThemedIcon*>(QStringLiteral("themed-icon"), Qt::FindDirectChildrenOnly);
    if (icon)
        icon->set(name, ink, size);
    else
        icon = new ThemedIcon(target, name, ink, size);
    // Needed in both cases, as neither the constructor nor set paints.
    icon->paint();
}

}  // namespace

QColor inkColor(Ink ink, const AppTheme& theme) {
    switch (ink) {
        case Ink::Primary:
            return theme.scheme.primary;
        case Ink::OnSurface:
            return theme.scheme.onSurface;
        case Ink::OnSurfaceVariant:
            return theme.scheme.onSurfaceVariant;
        case Ink::Error:
            return theme.scheme.error;
        case Ink::OnPrimary:
            return theme.scheme.onPrimary;
        case Ink::OnPrimaryContainer:
            return theme.scheme.onPrimaryContainer;
        case Ink::AppBar:
            return theme.appBarForeground;
        case Ink::Fab:
            return theme.fabForeground;
    }
    // Reached only by a value that has no case above. Without a default label the compiler can
    // warn when a new ink is left out.
    return theme.scheme.onSurface;
}

void setThemedIcon(QLabel* label, const QString& name, Ink ink, int size) {
    attach(label, name, ink, size);
}

void setThemedIcon(QAbstractButton* button, const QString& name, Ink ink, int size) {
    attach(button, name, ink, size);
}

}  // namespace davo

#include "themed_icon.moc"
