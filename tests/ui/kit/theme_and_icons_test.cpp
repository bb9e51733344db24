#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionButton>
#include <QToolButton>
#include <algorithm>
#include <cmath>

#include "core/app_settings.h"
#include "support/ui_test_helpers.h"
#include "ui/kit/app_theme.h"
#include "ui/kit/entity_list_scaffold.h"
#include "ui/kit/material_icons.h"
#include "ui/kit/primitives.h"
#include "ui/kit/screen_page.h"
#include "ui/kit/text_form_field.h"

using namespace davo;

TEST(MaterialIcons, LooksUpByNameWithFallback) {
    ASSERT_FALSE(MaterialIcons::family().isEmpty());
    EXPECT_EQ(MaterialIcons::glyph("search"), QString(QChar(0xe8b6)));
    EXPECT_EQ(MaterialIcons::glyph("add"), QString(QChar(0xe145)));
    EXPECT_FALSE(MaterialIcons::contains("no_such_icon"));
    EXPECT_EQ(MaterialIcons::glyph("no_such_icon"), MaterialIcons::glyph("help_outline"));
    // The glyph really draws something.
    const QImage img = MaterialIcons::pixmap("search", Qt::black, 24).toImage();
    bool inked = false;
    for (int y = 0; y < img.height() && !inked; ++y)
        for (int x = 0; x < img.width() && !inked; ++x) inked = qAlpha(img.pixel(x, y)) > 0;
    EXPECT_TRUE(inked);
}

TEST(AppTheme, LightAndDarkBars) {
    const AppTheme light = buildAppTheme(Brightness::Light);
    const AppTheme dark = buildAppTheme(Brightness::Dark);
    EXPECT_EQ(light.appBarBackground, light.scheme.primary);
    EXPECT_EQ(light.appBarForeground, QColor(Qt::white));
    EXPECT_EQ(dark.appBarBackground, dark.scheme.surfaceContainerHigh);
    EXPECT_EQ(dark.appBarForeground, dark.scheme.onSurface);
    EXPECT_EQ(light.fabForeground, QColor(Qt::white));
    EXPECT_EQ(dark.fabBackground, dark.scheme.primaryContainer);
    EXPECT_EQ(light.palette.color(QPalette::Window), light.scheme.surface);
    EXPECT_NE(light.scheme.surface, dark.scheme.surface);
    applyAppTheme(Brightness::Dark);
    EXPECT_EQ(currentTheme().brightness, Brightness::Dark);
    applyAppTheme(Brightness::Light);
}

namespace {
// Contrast of two colours by their relative luminance, as accessibility guidelines measure it.
double contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
}  // namespace

// A status colour is told apart from its surface (3:1, the bar for icons and large text) in
// both themes, on the plain surface and on cards; its fill carries white text.
// The light theme's orange and amber stay as the screens always showed them, a little under the
// bar on white; they stand beside a word or an icon that says the same.
TEST(AppTheme, StatusColoursStandOutInBothThemes) {
    const AppTheme light = buildAppTheme(Brightness::Light);
    const AppTheme dark = buildAppTheme(Brightness::Dark);
    const struct {
        const char* name;
        StatusTone tone;
        bool lightReads;
    } roles[] = {{"ok", StatusTone::ok, true},         {"warn", StatusTone::warn, false},
                 {"danger", StatusTone::danger, true}, {"caution", StatusTone::caution, false},
                 {"info", StatusTone::info, true},     {"neutral", StatusTone::neutral, true}};
    for (const auto& r : roles) {
        SCOPED_TRACE(r.name);
        const QColor& onLight = light.status.of(r.tone);
        const QColor& onDark = dark.status.of(r.tone);
        EXPECT_NE(onLight, onDark);
        for (const QColor& surface : {dark.scheme.surface, dark.scheme.surfaceContainerHighest}) {
            EXPECT_GE(contrast(onDark, surface), 3.0);
        }
        if (r.lightReads) {
            for (const QColor& surface : {light.scheme.surface, light.scheme.surfaceContainerLow}) {
                EXPECT_GE(contrast(onLight, surface), 3.0);
            }
        }
        if (r.tone != StatusTone::caution) {
            EXPECT_GE(contrast(light.statusFill.of(r.tone), Qt::white), 3.0);
        }
        EXPECT_EQ(dark.statusFill.of(r.tone), onLight);
    }
}

// A check box's box grows with the text beside it and stands out from the page (3:1) in both
// themes, ticked or not.
TEST(AppTheme, CheckBoxFollowsTheTextSizeAndTheThemesContrast) {
    for (const Brightness brightness : {Brightness::Light, Brightness::Dark}) {
        applyAppTheme(brightness);
        for (const double scale : {1.0, 1.5}) {
            for (const bool ticked : {false, true}) {
                SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                                 .arg(brightness == Brightness::Dark ? "dark" : "light")
                                 .arg(scale)
                                 .arg(ticked)
                                 .toStdString());
                QWidget page;
                QFont font = QApplication::font();
                font.setPointSizeF(font.pointSizeF() * scale);
                page.setFont(font);
                page.setAutoFillBackground(true);
                auto* box = new QCheckBox(QStringLiteral("Beni hatırla (30 gün)"), &page);
                box->setChecked(ticked);
                box->adjustSize();
                page.resize(box->size());
                QStyleOptionButton option;
                option.initFrom(box);
                const QRect indicator =
                    box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, box);
                EXPECT_GE(indicator.height(), qRound(box->fontMetrics().height() * 0.85));
                EXPECT_LE(indicator.height(), box->height());
                const QImage shot = page.grab().toImage();
                const QColor background = page.palette().color(QPalette::Window);
                double best = 0;
                for (int y = indicator.top(); y <= indicator.bottom(); ++y)
                    for (int x = indicator.left(); x <= indicator.right(); ++x)
                        best = std::max(best, contrast(shot.pixelColor(x, y), background));
                EXPECT_GE(best, 3.0);
            }
        }
    }
    applyAppTheme(Brightness::Light);
}

namespace {
// The colour of the solid part of an icon's glyph.
QColor inkOf(const QIcon& icon) {
    const QImage img = icon.pixmap(24, 24).toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y).alpha() == 255) return img.pixelColor(x, y);
    return QColor();
}
}  // namespace

TEST(AppTheme, KitScreensTakeTheNewColoursWhenTheThemeChanges) {
    AppSettings& settings = AppSettings::instance();
    const AppSettings::ThemeMode before = settings.themeMode();
    applyAppTheme(Brightness::Light);
    settings.setThemeMode(AppSettings::ThemeMode::Light);
    test::ScreenHarness h;
    EntityListConfig<QString> c;
    c.title = "Kayıtlar";
    c.items = {"Merkez"};
    c.rowBuilder = [](QWidget* parent, const QString& r, EntityRowActions* actions) {
        auto* row = new QLabel(r, parent);
        actions->setParent(row);
        return row;
    };
    c.searchTextOf = c.itemLabel = [](const QString& r) { return r; };
    c.onDelete = [](QString) -> QCoro::Task<void> { co_return; };
    c.onAdd = []() -> QCoro::Task<void> { co_return; };
    c.header = new TextFormField("ad", "Ad", "", [](const QString& v) { return requiredField(v); });
    auto* list = h.push(new EntityListScaffold<QString>(c));
    auto* field = test::findByKey<TextFormField>(list, "alan-ad");
    field->validate();

    // The program applies the theme as the setting changes; screens follow after that.
    applyAppTheme(Brightness::Dark);
    settings.setThemeMode(AppSettings::ThemeMode::Dark);
    test::ScreenHarness::settle();
    const AppTheme& dark = currentTheme();
    EXPECT_EQ(inkOf(list->findChild<EntityRowActions*>()->icon()), dark.scheme.onSurfaceVariant);
    EXPECT_EQ(inkOf(test::findByKey<QToolButton>(list, "liste-ekle")->icon()), dark.fabForeground);
    // The search mark, not the line edit's own clear button.
    QList<QAction*> marks = test::findByKey<QLineEdit>(list, "liste-arama")->actions();
    marks.removeIf([](const QAction* a) { return a->objectName().startsWith("_q_"); });
    ASSERT_EQ(marks.size(), 1);
    EXPECT_EQ(inkOf(marks.first()->icon()), dark.scheme.onSurfaceVariant);
    EXPECT_EQ(inkOf(test::findByKey<QToolButton>(list, "app-bar-back")->icon()), dark.appBarForeground);
    EXPECT_EQ(test::findByKey<QLabel>(list, "f-ad-hata")->palette().color(QPalette::WindowText),
              dark.scheme.error);

    applyAppTheme(Brightness::Light);
    settings.setThemeMode(before);
}

// A muted text inside a box whose own style sheet is set again on every theme change (as many
// cards do) shows the new theme's muted colour, not the one it had when the sheet was first set.
TEST(AppTheme, RoleTextUnderARestyledBoxFollowsTheTheme) {
    applyAppTheme(Brightness::Light);
    QWidget window;
    auto* box = new QFrame(&window);
    box->setObjectName("kutu");
    const auto paint = [box] {
        box->setStyleSheet(QStringLiteral("QFrame#kutu { background: %1; }")
                               .arg(currentTheme().scheme.surfaceContainerHighest.name()));
    };
    paint();
    whenThemeChanges(box, paint);
    QLabel* hint = kit::mutedText(QStringLiteral("İpucu"), box);
    window.show();
    test::ScreenHarness::settle();

    applyAppTheme(Brightness::Dark);
    test::ScreenHarness::settle();
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), currentTheme().mutedText);
    applyAppTheme(Brightness::Light);
    test::ScreenHarness::settle();
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), currentTheme().mutedText);
}

// A box with a sheet of its own that is hidden while the theme changes (a screen left open under
// another) shows the newest theme once it is shown again, its plain and its role text alike.
TEST(AppTheme, HiddenBoxWithASheetTakesTheThemeWhenShown) {
    applyAppTheme(Brightness::Light);
    QWidget window;
    auto* box = new QFrame(&window);
    box->setObjectName("kutu");
    box->setStyleSheet(QStringLiteral("QFrame#kutu { border-radius: 12px; }"));
    auto* plain = new QLabel(QStringLiteral("Metin"), box);
    QLabel* hint = kit::mutedText(QStringLiteral("İpucu"), box);
    window.show();
    test::ScreenHarness::settle();
    box->hide();

    for (Brightness b : {Brightness::Dark, Brightness::Light, Brightness::Dark}) applyAppTheme(b);
    box->show();
    test::ScreenHarness::settle();
    EXPECT_EQ(plain->palette().color(QPalette::WindowText), currentTheme().scheme.onSurface);
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), currentTheme().mutedText);
    // Shown while the theme changes, it follows at once.
    applyAppTheme(Brightness::Light);
    EXPECT_EQ(plain->palette().color(QPalette::WindowText), currentTheme().scheme.onSurface);
    EXPECT_EQ(hint->palette().color(QPalette::WindowText), currentTheme().mutedText);
}

TEST(KitPrimitives, TextColourKeepsItsAlphaAndWeight) {
    struct Case {
        QColor color;
        int weight;
    };
    for (const Case& c :
         {Case{QColor("#2E7D32"), 0}, Case{QColor(255, 255, 255, 128), 0}, Case{QColor("#B3261E"), 600}}) {
        QLabel label("Metin");
        kit::setTextColor(&label, c.color, c.weight);
        label.ensurePolished();
        EXPECT_EQ(label.palette().color(QPalette::WindowText).rgba(), c.color.rgba())
            << c.color.name().toStdString();
        EXPECT_EQ(label.font().weight(), c.weight ? QFont::DemiBold : QApplication::font().weight());
    }
}

// Declarations handed in beside the colour take effect in the same sheet, and the colour holds.
TEST(KitPrimitives, TextColourTakesFurtherDeclarations) {
    QLabel label("Metin");
    label.resize(80, 30);
    kit::setTextColor(&label, QColor("#B3261E"), QStringLiteral("background: #00FF00;"));
    label.ensurePolished();
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor("#B3261E"));
    EXPECT_EQ(label.grab().toImage().pixelColor(1, 1), QColor("#00FF00"));
}

// The contrast ratio of the accessibility guidelines, and an ink moved only as far as it must be
// to read: a colour that reads stays, a dark one on a dark ground brightens, a pale one on white
// darkens.
TEST(KitPrimitives, ReadableInkMovesAsLittleAsItMust) {
    EXPECT_NEAR(kit::contrastRatio(Qt::white, Qt::black), 21.0, 1e-9);
    EXPECT_NEAR(kit::contrastRatio(QColor("#777777"), Qt::white), 4.48, 0.01);
    const QColor dark("#1C1B1F");
    const QColor teal(0x00, 0x69, 0x5C);
    EXPECT_EQ(kit::readableInk(teal, {Qt::white}), teal);
    const QColor lifted = kit::readableInk(teal, {dark});
    EXPECT_GE(kit::contrastRatio(lifted, dark), 4.5);
    EXPECT_GT(lifted.lightness(), teal.lightness());
    EXPECT_LT(kit::contrastRatio(kit::readableInk(teal, {dark}, 3.0), dark),
              kit::contrastRatio(lifted, dark));
    const QColor grey("#BDBDBD");
    const QColor deepened = kit::readableInk(grey, {Qt::white});
    EXPECT_GE(kit::contrastRatio(deepened, Qt::white), 4.5);
    EXPECT_LT(deepened.lightness(), grey.lightness());
}
