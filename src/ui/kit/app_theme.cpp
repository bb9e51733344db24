#include "ui/kit/app_theme.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QStyle>
#include <QWidget>
#include <optional>

#include "ui/kit/app_style.h"
#include "ui/kit/wheel_guard.h"
#include "utils/test_resets.h"

namespace davo {

namespace {

// Tonal roles of the seed colour #673AB7, light and dark.
ColorScheme lightScheme() {
    return {QColor("#6750A4"), QColor("#FFFFFF"), QColor("#EADDFF"), QColor("#21005D"), QColor("#FEF7FF"),
            QColor("#1D1B20"), QColor("#49454F"), QColor("#F7F2FA"), QColor("#ECE6F0"), QColor("#E6E0E9"),
            QColor("#79747E"), QColor("#CAC4D0"), QColor("#B3261E"), QColor("#FFFFFF"), QColor("#E8DEF8"),
            QColor("#1D192B"), QColor("#FFD8E4"), QColor("#31111D"), QColor("#F9DEDC"), QColor("#410E0B")};
}

ColorScheme darkScheme() {
    return {QColor("#D0BCFF"), QColor("#381E72"), QColor("#4F378B"), QColor("#EADDFF"), QColor("#141218"),
            QColor("#E6E0E9"), QColor("#CAC4D0"), QColor("#1D1B20"), QColor("#2B2930"), QColor("#36343B"),
            QColor("#938F99"), QColor("#49454F"), QColor("#F2B8B5"), QColor("#601410"), QColor("#4A4458"),
            QColor("#E8DEF8"), QColor("#633B48"), QColor("#FFD8E4"), QColor("#8C1D18"), QColor("#F9DEDC")};
}

StatusColors lightStatus() {
    return {QColor("#2E7D32"), QColor("#EF6C00"), QColor("#C62828"),
            QColor("#F9A825"), QColor("#1976D2"), QColor("#616161")};
}

StatusColors darkStatus() {
    return {QColor("#81C784"), QColor("#FFB74D"), QColor("#EF5350"),
            QColor("#FFD54F"), QColor("#64B5F6"), QColor("#938F99")};
}

QPalette buildPalette(const ColorScheme& s) {
    QPalette p;
    p.setColor(QPalette::Window, s.surface);
    p.setColor(QPalette::WindowText, s.onSurface);
    p.setColor(QPalette::Base, s.surfaceContainerHighest);
    p.setColor(QPalette::AlternateBase, s.surfaceContainerLow);
    p.setColor(QPalette::Text, s.onSurface);
    p.setColor(QPalette::Button, s.surfaceContainerHigh);
    p.setColor(QPalette::ButtonText, s.onSurface);
    p.setColor(QPalette::Highlight, s.primary);
    p.setColor(QPalette::HighlightedText, s.onPrimary);
    p.setColor(QPalette::ToolTipBase, s.onSurface);
    p.setColor(QPalette::ToolTipText, s.surface);
    // Hints stay clearly lighter than typed text, so an example value never looks filled in.
    p.setColor(QPalette::PlaceholderText, s.outline);
    p.setColor(QPalette::Link, s.primary);
    p.setColor(QPalette::Mid, s.outline);
    p.setColor(QPalette::Dark, s.outline);
    p.setColor(QPalette::Disabled, QPalette::Text, s.onSurfaceVariant);
    p.setColor(QPalette::Disabled, QPalette::WindowText, s.onSurfaceVariant);
    p.setColor(QPalette::Disabled, QPalette::ButtonText, s.onSurfaceVariant);
    return p;
}

AppTheme& current() {
    static AppTheme theme = buildAppTheme(Brightness::Light);
    return theme;
}

}  // namespace

const QColor& StatusColors::of(StatusTone tone) const {
    switch (tone) {
        case StatusTone::ok:
            return ok;
        case StatusTone::warn:
            return warn;
        case StatusTone::danger:
            return danger;
        case StatusTone::caution:
            return caution;
        case StatusTone::info:
            return info;
        case StatusTone::neutral:
            break;
    }
    return neutral;
}

AppTheme buildAppTheme(Brightness brightness) {
    AppTheme t;
    t.brightness = brightness;
    const bool light = brightness == Brightness::Light;
    t.scheme = light ? lightScheme() : darkScheme();
    t.appBarBackground = light ? t.scheme.primary : t.scheme.surfaceContainerHigh;
    t.appBarForeground = light ? QColor(Qt::white) : t.scheme.onSurface;
    t.fabBackground = light ? t.scheme.primary : t.scheme.primaryContainer;
    t.fabForeground = light ? QColor(Qt::white) : t.scheme.onPrimaryContainer;
    t.mutedText = t.scheme.onSurfaceVariant;
    t.status = light ? lightStatus() : darkStatus();
    t.statusFill = lightStatus();
    t.alertColor = QColor("#E53935");
    t.urgentCard = QColor("#FFF3E0");
    t.onUrgentCard = QColor("#3E2723");
    t.snackAction = light ? QColor("#D0BCFF") : QColor("#6750A4");
    t.matchHighlight = QColor("#FFEB3B");
    t.currentMatchHighlight = QColor("#FFAB40");
    t.diffInserted = light ? QColor("#C8E6C9") : QColor("#1B5E20");
    t.diffRemoved = light ? QColor("#FFCDD2") : QColor("#7F1D1D");
    t.headerStart = QColor("#1E3463");
    t.headerEnd = QColor("#2C4A8A");
    t.headerAccent = QColor("#FFC107");
    t.headerInk = QColor("#14181E");
    t.headerHint = QColor("#5F6368");
    t.headerSubtitle = QColor("#D0D4DC");
    t.headerBoxHover = QColor("#E6E8EC");
    t.favourite = light ? QColor("#FFB300") : QColor("#FFCA28");
    t.annotation = light ? QColor("#FF8F00") : QColor("#FFB74D");
    t.knowledgeHeading = light ? QColor("#8E44AD") : QColor("#B07CC6");
    t.inactiveAvatar = light ? QColor("#BDBDBD") : QColor("#616161");
    t.fertileIcon = light ? QColor("#388E3C") : QColor("#81C784");
    t.fertilePeak = QColor("#43A047");
    t.fertileDay = light ? QColor("#A5D6A7") : QColor("#1B5E20");
    t.pulseLow = QColor("#B71C1C");
    t.pulseHigh = QColor("#FF1744");
    t.stickyNote = light ? StickyNoteColors{QColor("#FFF8E1"), QColor("#E6C36A"), QColor("#FFD166"),
                                            QColor("#1B1400"), QColor("#1B1400")}
                         : StickyNoteColors{QColor("#3B2F1A"), QColor("#8A6D3B"), QColor("#FFD166"),
                                            QColor("#1B1400"), QColor("#FFE7A8")};
    t.palette = buildPalette(t.scheme);
    return t;
}

namespace {
std::optional<bool>& platformDarkSeen() {
    static std::optional<bool> dark;
    return dark;
}
bool paletteIsDark(const QPalette& palette) {
    return palette.color(QPalette::Window).lightness() < 128;
}
}  // namespace

bool platformPaletteIsDark() {
    if (platformDarkSeen()) return *platformDarkSeen();
    return paletteIsDark(QApplication::palette());
}

namespace {

// A widget with a style sheet of its own keeps the palette and font it was polished with, and so
// does everything below it; setting the sheet again polishes that part anew. Only the topmost
// such widget of a part needs it.
QList<QPointer<QWidget>> ownStyleSheets() {
    QList<QPointer<QWidget>> found;
    for (QWidget* w : QApplication::allWidgets()) {
        if (w->styleSheet().isEmpty()) continue;
        bool covered = false;
        for (QWidget* up = w->parentWidget(); up && !covered; up = up->parentWidget())
            covered = !up->styleSheet().isEmpty();
        if (!covered) found.append(w);
    }
    return found;
}

void paintRolesUnder(QWidget* root) {
    if (root->property("role").isValid()) applyRolePalette(root);
    for (QWidget* w : root->findChildren<QWidget*>())
        if (w->property("role").isValid()) applyRolePalette(w);
}

// A sheet hidden in a window on screen (a screen left open under another, a closed drawer) is set
// again when it is next shown, before it is painted: while hidden it costs a change of theme
// nothing. Quick changes in between come out as one.
class SheetOnShow : public QObject {
public:
    static void hold(QWidget* widget) {
        if (!widget->findChild<SheetOnShow*>(kName, Qt::FindDirectChildrenOnly)) new SheetOnShow(widget);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == widget_ && event->type() == QEvent::Show) {
            widget_->removeEventFilter(this);
            deleteLater();
            setObjectName(QString());
            // A sheet set anew meanwhile was polished with the palette in place.
            if (widget_->styleSheet() == sheet_) {
                widget_->setStyleSheet(sheet_);
                paintRolesUnder(widget_);
            }
        }
        return false;
    }

private:
    static constexpr QLatin1String kName{"sheet-on-show"};

    explicit SheetOnShow(QWidget* widget) : QObject(widget), widget_(widget), sheet_(widget->styleSheet()) {
        setObjectName(kName);
        widget->installEventFilter(this);
    }

    QWidget* widget_;
    QString sheet_;
};

}  // namespace

void restyleOwnStyleSheets() {
    for (const QPointer<QWidget>& w : ownStyleSheets())
        if (w) w->setStyleSheet(w->styleSheet());
}

void applyAppTheme(Brightness brightness) {
    current() = buildAppTheme(brightness);
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        Q_EMIT ThemeNotifier::instance().changed();
        return;
    }
    // The platform's own palette is gone once ours is set; what it said is kept.
    if (!platformDarkSeen()) platformDarkSeen() = paletteIsDark(QApplication::palette());
    if (!qobject_cast<AppStyle*>(QApplication::style())) QApplication::setStyle(new AppStyle);
    installWheelGuard();
    app->setPalette(current().palette);
    // A window that has no native window yet (one under construction, a dialog not yet shown)
    // hears nothing of the new palette, and a shown one is not told on every platform (the
    // offscreen one leaves it out); any window still on another palette is told here, and passes
    // it on to its children. A window with a palette of its own keeps it.
    const QPalette& now = QApplication::palette();
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->testAttribute(Qt::WA_SetPalette) || window->palette() == now) continue;
        QEvent changed(QEvent::ApplicationPaletteChange);
        QCoreApplication::sendEvent(window, &changed);
    }
    const auto paintRoles = [] {
        for (QWidget* w : QApplication::allWidgets())
            if (w->property("role").isValid()) applyRolePalette(w);
    };
    paintRoles();

    // Screens that restyle themselves do so first; the sheets nobody touched are set again after.
    QHash<QWidget*, QString> before;
    const auto sheets = ownStyleSheets();
    for (const QPointer<QWidget>& w : sheets) before.insert(w.data(), w->styleSheet());
    Q_EMIT ThemeNotifier::instance().changed();
    for (const QPointer<QWidget>& w : sheets) {
        if (!w || w->styleSheet() != before.value(w.data())) continue;
        if (!w->isVisible() && w->window()->isVisible())
            SheetOnShow::hold(w);
        else
            w->setStyleSheet(w->styleSheet());
    }
    // A sheet set again hands the widgets under it back the palette they had when it was first
    // set, the old theme's: the roles are painted once more on top.
    paintRoles();
}

namespace {
// A test that switched to the dark look leaves the next one the light look a new process has.
const TestResets::On kTestReset(ResetStage::State, [] {
    if (current().brightness != Brightness::Light) applyAppTheme(Brightness::Light);
});
}  // namespace

ThemeNotifier& ThemeNotifier::instance() {
    static ThemeNotifier notifier;
    return notifier;
}

const AppTheme& currentTheme() {
    return current();
}

void setRole(QWidget* widget, const char* role) {
    widget->setProperty("role", QString::fromLatin1(role));
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
    applyRolePalette(widget);  // also under a style that is not the program's (tests)
}

void applyRolePalette(QWidget* widget) {
    const QString role = widget->property("role").toString();
    if (role.isEmpty()) return;
    const AppTheme& t = current();
    const ColorScheme& s = t.scheme;
    QPalette p;  // only the role's colours: the rest stays inherited
    p.setResolveMask(0);
    const auto text = [&p](const QColor& c) {
        p.setColor(QPalette::WindowText, c);
        p.setColor(QPalette::Text, c);
    };
    if (role == QLatin1String("appBar")) {
        text(t.appBarForeground);
        p.setColor(QPalette::ButtonText, t.appBarForeground);
    } else if (role == QLatin1String("filled")) {
        p.setColor(QPalette::Button, s.primary);
        p.setColor(QPalette::ButtonText, s.onPrimary);
        p.setColor(QPalette::Disabled, QPalette::Button, s.outlineVariant);
        p.setColor(QPalette::Disabled, QPalette::ButtonText, s.onSurfaceVariant);
    } else if (role == QLatin1String("outlined") || role == QLatin1String("textButton")) {
        // On the app bar (primary in the light theme) the bar's own text colour stays readable.
        const QWidget* bar = widget->parentWidget();
        const bool onAppBar = bar && bar->property("role").toString() == QLatin1String("appBar");
        p.setColor(QPalette::ButtonText, onAppBar ? t.appBarForeground : s.primary);
        p.setColor(QPalette::Disabled, QPalette::ButtonText, s.onSurfaceVariant);
    } else if (role == QLatin1String("segment")) {
        p.setColor(QPalette::ButtonText, s.onSurface);
        p.setColor(QPalette::Disabled, QPalette::ButtonText, s.onSurfaceVariant);
    } else if (role == QLatin1String("fab")) {
        p.setColor(QPalette::Button, t.fabBackground);
        p.setColor(QPalette::ButtonText, t.fabForeground);
    } else if (role == QLatin1String("chosenCard")) {
        text(s.onPrimaryContainer);
    } else if (role == QLatin1String("muted")) {
        text(t.mutedText);
    } else if (role == QLatin1String("primaryText")) {
        text(s.primary);
    } else if (role == QLatin1String("errorText")) {
        text(s.error);
    } else if (role == QLatin1String("snackBar")) {
        text(s.surface);
        p.setColor(QPalette::Window, s.onSurface);
        p.setColor(QPalette::ButtonText, t.snackAction);
    } else {
        return;  // painted by the style from the theme itself
    }
    widget->setPalette(p);
}

}  // namespace davo
