#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "murv/object/value.h"

namespace murv {

enum class ColorSpace { sRGB, extendedSRGB, displayP3 };

// "sRGB", "extendedSRGB", "displayP3".
std::string_view colorSpaceName(ColorSpace space);
std::optional<ColorSpace> colorSpaceFromName(std::string_view name);

// A colour as the user interface holds it: four channels from 0 to 1 in a colour space.
class Color : public CustomValue {
public:
    Color(double alpha, double red, double green, double blue, ColorSpace space = ColorSpace::sRGB)
        : alpha_(alpha), red_(red), green_(green), blue_(blue), space_(space) {}

    double alpha() const { return alpha_; }
    double red() const { return red_; }
    double green() const { return green_; }
    double blue() const { return blue_; }
    ColorSpace colorSpace() const { return space_; }

    std::string typeName() const override { return "Color"; }
    bool equals(const CustomValue& other) const override;
    std::size_t hash() const override;
    std::string toString() const override;

private:
    double alpha_, red_, green_, blue_;
    ColorSpace space_;
};

// The stored form of a colour: the channels and the colour space by name.
class MurvColor : public CustomValue {
public:
    MurvColor(double alpha, double red, double green, double blue, std::string colorSpace)
        : alpha(alpha), red(red), green(green), blue(blue), colorSpace(std::move(colorSpace)) {}

    static MurvColor fromColor(const Color& color);
    // Throws MurvError for an unknown colour-space name.
    Color toColor() const;

    std::string typeName() const override { return "MurvColor"; }
    bool equals(const CustomValue& other) const override;
    std::size_t hash() const override;
    std::string toString() const override;

    double alpha, red, green, blue;
    std::string colorSpace;
};

}  // namespace murv
