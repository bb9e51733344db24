#pragma once

#include <QColor>
#include <QToolButton>
#include <optional>

namespace davo {

// The small rounded square of the header icons: almost opaque white with a white border, or the
// given fill colour with a faint white border.
class HeaderIconBox : public QToolButton {
    Q_OBJECT
public:
    HeaderIconBox(const QString& iconName, const QColor& iconColor, const QString& tooltip,
                  std::optional<QColor> fill = std::nullopt, QWidget* parent = nullptr);
    void setIconName(const QString& iconName, const QColor& iconColor);
    QString iconName() const { return iconName_; }

private:
    QString iconName_;
};

}  // namespace davo
