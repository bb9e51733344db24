/*
 * Gives each built-in value kind the fixed number stored for it, so changing a number would make
 * existing data read as another kind. All of them lie below 32, the range the registry leaves
 * unshifted for internal ids.
 */
#pragma once

namespace murv {

// The stored type ids of the built-in value kinds.
struct ValueTypeId {
    static constexpr int null = 0;
    static constexpr int integer = 1;
    static constexpr int doubleValue = 2;
    static constexpr int boolean = 3;
    static constexpr int string = 4;
    static constexpr int byteList = 5;
    static constexpr int intList = 6;
    static constexpr int doubleList = 7;
    static constexpr int boolList = 8;
    static constexpr int stringList = 9;
    static constexpr int list = 10;
    static constexpr int map = 11;
    static constexpr int murvList = 12;
    static constexpr int intSet = 13;
    static constexpr int doubleSet = 14;
    static constexpr int stringSet = 15;
    static constexpr int legacyDateTime = 16;
    static constexpr int bigInt = 17;
    static constexpr int dateTime = 18;
    static constexpr int set = 19;
    static constexpr int duration = 20;
    // Not a value kind: it goes before an id too large for one byte.
    static constexpr int extendedTypeMarker = 21;
};

}  // namespace murv
