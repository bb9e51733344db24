#pragma once

#include <QPushButton>

namespace davo {

// A push button whose text wraps onto more lines when its place is narrower than the text, rather
// than holding its row, and with it the window, as wide as the text in one line. Wide enough, it
// is drawn as any button of its role.
class WrappingButton : public QPushButton {
public:
    explicit WrappingButton(const QString& text, QWidget* parent = nullptr);

    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // Room the button takes around its label: the role's inner space and frame.
    QSize chrome() const;
    // Width the icon takes before the text, with its gap; 0 without an icon.
    int iconRoom() const;
};

}  // namespace davo
