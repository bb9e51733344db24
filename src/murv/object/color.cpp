/*
 * Converts between the colour used by the interface, which holds its colour space as an enum, and
 * the stored one, which holds it as a name. Both directions go through colorSpaceName, so the
 * spelling of a name is defined once.
 */
#include "murv/object/color.h"

#include <functional>

#include "murv/util/murv_error.h"

namespace murv {

std::string_view colorSpaceName(ColorSpace space) {
    switch (space) {
        case ColorSpace::sRGB:
            return "sRGB";
        case ColorSpace::extendedSRGB:
            return "extendedSRGB";
        case ColorSpace::displayP3:
            return "displayP3";
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    return "sRGB";
}

std::optional<ColorSpace> colorSpaceFromName(std::string_view name) {
    // A new colour space has to be added to this list as well as to the switch, or its name can be
    // written but not read back.
    for (ColorSpace s : {ColorSpace::sRGB, ColorSpace::extendedSRGB, ColorSpace::displayP3}) {
        if (colorSpaceName(s) == name) return s;
    }
    return std::nullopt;
}

bool Color::equals(const CustomValue& other) const {
    const auto* o = dynamic_cast<const Color*>(&other);
    // Channels are compared exactly, without tolerance, and a NaN channel makes a colour unequal
    // even to itself.
    return o && o->alpha_ == alpha_ && o->red_ == red_ && o->green_ == green_ && o->blue_ == blue_ &&
           o->space_ == space_;
}

std::size_t Color::hash() const {
    std::hash<double> h;
    // The differing shifts make the order of the channels count, so swapping red and blue normally
    // changes the hash.
    return h(alpha_) ^ (h(red_) << 1) ^ (h(green_) << 2) ^ (h(blue_) << 3) ^ static_cast<std::size_t>(space_);
}

std::string Color::toString() const {
    return "Color(alpha: " + Value(alpha_).toString() + ", red: " + Value(red_).toString() +
           ", green: " + Value(green_).toString() + ", blue: " + Value(blue_).toString() +
           ", colorSpace: " + std::string(colorSpaceName(space_)) + ")";
}

MurvColor MurvColor::fromColor(const Color& color) {
    return MurvColor(color.alpha(), color.red(), color.green(), color.blue(),
                     std::string(colorSpaceName(color.colorSpace())));
}

Color MurvColor::toColor() const {
    const auto space = colorSpaceFromName(colorSpace);
    // A stored name can be any string, so it is checked here and not when the MurvColor is built.
    if (!space) throw MurvError("Unknown colour space: " + colorSpace);
    return Color(alpha, red, green, blue, *space);
}

bool MurvColor::equals(const CustomValue& other) const {
    const auto* o = dynamic_cast<const MurvColor*>(&other);
    return o && o->alpha == alpha && o->red == red && o->green == green && o->blue == blue &&
           o->colorSpace == colorSpace;
}

std::size_t MurvColor::hash() const {
    std::hash<double> h;
    return h(alpha) ^ (h(red) << 1) ^ (h(green) << 2) ^ (h(blue) << 3) ^ std::hash<std::string>{}(colorSpace);
}

std::string MurvColor::toString() const {
    return "MurvColor(alpha: " + Value(alpha).toString() + ", red: " + Value(red).toString() +
           ", green: " + Value(green).toString() + ", blue: " + Value(blue).toString() +
           ", colorSpace: " + colorSpace + ")";
}

}  // namespace murv
