#pragma once

#include <QFuture>
#include <QVariant>
#include <QWidget>
#include <functional>

class QLabel;
class QLayout;
class QScrollArea;
class QVBoxLayout;

namespace davo {

class AppBar;

// A column at most `maxWidth` wide, centred in `host` with `margin` around it.
QVBoxLayout* centredColumn(QWidget* host, int maxWidth, int margin);

// A screen with a bar and a scrolling column below it; every scrolling screen is this. With a
// `maxWidth` the column is centred and at most that wide (forms, sign-in pages).
class ScreenPage : public QWidget {
    Q_OBJECT
public:
    explicit ScreenPage(const QString& title, QWidget* parent = nullptr, int margin = 16, int maxWidth = 0);
    // The page filling `screen` (which gets a layout holding only the page); answers its column.
    static QVBoxLayout* fill(QWidget* screen, const QString& title, int maxWidth = 0, int margin = 16);

    AppBar* appBar() const { return bar_; }
    // The column inside the scrolling area.
    QVBoxLayout* column() const { return column_; }
    QWidget* body() const { return body_; }
    QScrollArea* scrollArea() const { return scroll_; }

private:
    AppBar* bar_;
    QScrollArea* scroll_;
    QWidget* body_;
    QVBoxLayout* column_;
};

// A label for running text, wrapped; `pointSize` is given for the program's 10-point font and
// follows the text scale, `lineHeight` (1.45 for 145 %) spaces the lines.
QLabel* bodyText(const QString& text, QWidget* parent = nullptr, int pointSize = 0, double lineHeight = 0);

// A page that only says something: a large icon and a centred text below the bar. The page gets
// the key `key`, its text `key` + "-text".
ScreenPage* messagePage(const QString& title, const QString& icon, const QString& text, const QString& key);

// Takes a widget that a screen replaces off the screen at once: hidden, out of the lookups of its
// screen (so lookups by key find only the new one) and deleted on a later turn of the event loop,
// since a tap inside it may be what replaces it. It waits in a hidden holder of its own window:
// leaving the window would walk the window's whole focus chain, milliseconds in a large one.
void retireWidget(QWidget* widget);

// Empties a layout that a screen fills again: its widgets are retired (retireWidget); inner
// layouts are emptied too.
void clearLayout(QLayout* layout);

// Runs `rebuild` after each change of the theme, once the new theme is in place: screens that
// paint with the theme's colours themselves (icons, own style sheets) paint them again. Keep it
// light: it runs within the switch, and most colours follow the palette without it. A widget
// hidden in a window on screen (a screen under another on a navigator, a page of a stack) is
// rebuilt when it is shown again, once, instead: a shell with many screens open would otherwise
// rebuild them all within the switch.
void whenThemeChanges(QObject* context, std::function<void()> rebuild);

// Runs `then` once the route has been closed, on the next turn of the event loop and only while
// `context` still exists: a navigator that goes away closes its routes from its destructor, when
// the screens that wait are themselves being torn down.
void whenClosed(QFuture<QVariant> route, QObject* context, std::function<void()> then);

}  // namespace davo
