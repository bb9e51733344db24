#pragma once

#include <QColor>
#include <QToolButton>
#include <optional>

namespace davo {

// The small rounded square of the header icons: almost opaque white with a white border, or the
// given fill colour with a faint white border. It grows with the text scale and shrinks with the
// header row it stands in, at once when either changes.
class HeaderIconBox : public QToolButton {
    Q_OBJECT
public:
    static constexpr int kBoxSize = 30;
    static constexpr int kGlyphSize = 18;

    HeaderIconBox(const QString& iconName, const QColor& iconColor, const QString& tooltip,
                  std::optional<QColor> fill = std::nullopt, QWidget* parent = nullptr);
    void setIconName(const QString& iconName, const QColor& iconColor);
    QString iconName() const { return iconName_; }
    // Sizes the box and draws its glyph again for the text scale and the "fontScale" of the
    // widgets above it (the header calls it after its row's factor changed).
    void rescale();

private:
    QString iconName_;
    QColor iconColor_;
};

}  // namespace davo
