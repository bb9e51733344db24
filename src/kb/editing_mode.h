#pragma once

namespace davo {

// Editing of the knowledge base (add button, tile action menus, reordering, note editor) is for
// administrators of a content-editing build. This build is not one: every user only browses.
inline constexpr bool kContentEditingBuild = false;

class KbEditing {
public:
    // True only for a logged-in administrator when the build switch is on.
    static bool isOn();
    // Tests: stand in for the build switch (none returns to the constant).
    static void setBuildSwitchForTests(bool on);
    static void resetForTests();
};

}  // namespace davo
