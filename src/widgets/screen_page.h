#pragma once

#include <QWidget>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace davo {

class AppBar;

// A screen with a bar and a scrolling column below it; most settings-like screens are this.
class ScreenPage : public QWidget {
    Q_OBJECT
public:
    explicit ScreenPage(const QString& title, QWidget* parent = nullptr, int margin = 16);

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

// A label for running text: wrapped, selectable by the mouse where useful.
QLabel* bodyText(const QString& text, QWidget* parent = nullptr, int pointSize = 0);

}  // namespace davo
