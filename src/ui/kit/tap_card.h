#pragma once

#include <QPushButton>

namespace davo {

// A button whose face is a layout of its own (a column of wrapped labels, an icon row): it takes
// the height that layout needs at its width. Give it a layout and fill it like a frame.
class TapCard : public QPushButton {
    Q_OBJECT
public:
    explicit TapCard(QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
};

}  // namespace davo
