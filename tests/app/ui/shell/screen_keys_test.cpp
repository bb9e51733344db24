// Every key the program opens a screen by reaches a registered screen once the areas registered
// theirs: the tool list, the tool search, the tools' sub-entries and the module keys.

#include <gtest/gtest.h>

#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_search.h"
#include "support/shell_fixture.h"
#include "ui/kit/module_screens.h"

using namespace davo;
using namespace davo::test;

namespace {

using ScreenKeysTest = ShellFixture;

// Both loops use EXPECT rather than ASSERT, so one run names every tool and search entry without a
// screen instead of stopping at the first.
TEST_F(ScreenKeysTest, EveryToolAndSearchEntryHasItsScreen) {
    for (const AracTanimi& tool : aracTanimlari())
        EXPECT_TRUE(ToolScreens::screen(tool.kod)) << tool.kod.toStdString();
    for (const ToolSearchEntry& entry : toolSearchEntries())
        EXPECT_TRUE(ToolScreens::titleScreen(entry.title)) << entry.title.toStdString();
    for (const char* kod :
         {"HESAPLAMALAR", "VAZED ORIVUZU", "BENİM HAYATIM", "ÖZEL GÜNLER VE RANDEVULAR", "PAZAR"}) {
        // The optional keeps "nothing registered for this tool" apart from "registered with an
        // empty list"; the next two checks refuse both.
        const std::optional<QList<AracMaddesi>> entries = ToolScreens::subEntries(kod);
        // This one has to be an ASSERT: the lines below dereference the optional, so a missing
        // list must end the test here.
        ASSERT_TRUE(entries) << kod;
        EXPECT_FALSE(entries->isEmpty()) << kod;
        // An entry's title alone is not enough, since without a builder there is nothing to create
        // its screen.
        for (const AracMaddesi& e : *entries) EXPECT_TRUE(e.builder) << kod << " / " << e.title.toStdString();
    }
}

// The list is kept by hand, so a key newly passed to make has to be added here as well. The loop
// over keys() cannot stand in for it: that loop starts from what is registered and would never
// meet a key nobody registered.
TEST_F(ScreenKeysTest, EveryModuleKeyTheProgramOpensIsRegistered) {
    // The keys screens pass to ModuleScreens::make.
    const char* used[] = {"membership-gate",
                          "login",
                          "feedback",
                          "backup-settings",
                          "data-pack",
                          "backup-restore-recovery",
                          "library-submissions",
                          "library-resource-form",
                          "legal-case-form",
                          "recent-changes",
                          "annotations",
                          "sgk-medula-import",
                          "sgk-import",
                          "investment-list",
                          "life-position",
                          "bank-list",
                          "service-health",
                          "net-traffic",
                          "source-registry",
                          "leave-records",
                          "data-health"};
    for (const char* key : used) EXPECT_TRUE(ModuleScreens::isBuilt(key)) << key;
    for (const QString& key : ModuleScreens::keys())
        EXPECT_TRUE(ModuleScreens::isBuilt(key)) << key.toStdString();
    // An unknown key gives null, not an error, so a caller can test the result.
    EXPECT_EQ(ModuleScreens::make("no-such-module"), nullptr);
}

}  // namespace
