/*
 * Checks how maskHomeDir swaps the user's home folder for "~" in a text, with HOME and USERPROFILE
 * as the source of that folder. A test first builds a HomeEnv, which overwrites both variables,
 * and only then calls maskHomeDir, so the machine's own settings don't decide the result. The
 * environment belongs to the whole process, so the destructor's restore keeps one test from
 * leaking into the next.
 */
#include "utils/mask_home_dir.h"

#include <gtest/gtest.h>

using namespace davo;

namespace {
// Sets HOME and USERPROFILE for one test and puts the real values back.
class HomeEnv {
public:
    HomeEnv(const char* home, const char* profile) {
        set("HOME", home);
        set("USERPROFILE", profile);
    }
    ~HomeEnv() {
        restore("HOME", hadHome_, home_);
        restore("USERPROFILE", hadProfile_, profile_);
    }

private:
    void set(const char* name, const char* value) {
        // qgetenv gives an empty array for an unset variable too, so only this flag tells unset
        // from empty on restore.
        const bool had = qEnvironmentVariableIsSet(name);
        const QByteArray old = qgetenv(name);
        if (QByteArray(name) == "HOME") {
            hadHome_ = had;
            home_ = old;
        } else {
            hadProfile_ = had;
            profile_ = old;
        }
        if (value) {
            qputenv(name, value);
        } else {
            qunsetenv(name);
        }
    }
    static void restore(const char* name, bool had, const QByteArray& value) {
        if (had) {
            qputenv(name, value);
        } else {
            qunsetenv(name);
        }
    }
    bool hadHome_ = false, hadProfile_ = false;
    QByteArray home_, profile_;
};
}  // namespace

TEST(MaskHomeDir, WindowsProfileMaskedWithEitherSeparator) {
    HomeEnv env(nullptr, "C:\\Users\\ayse\\");
    EXPECT_EQ(maskHomeDir("C:\\Users\\ayse\\Documents\\a.murv açılamadı"), "~\\Documents\\a.murv açılamadı");
    EXPECT_EQ(maskHomeDir("C:/Users/ayse/Documents/a.murv"), "~/Documents/a.murv");
    EXPECT_EQ(maskHomeDir("c:\\users\\ayse"), "c:\\users\\ayse");  // case-sensitive
    EXPECT_EQ(maskHomeDir(""), "");
}

TEST(MaskHomeDir, BothVariablesApplyHomeFirst) {
    HomeEnv env("  /home/ali//  ", "/home/ali/win");
    // HOME goes first, so the longer USERPROFILE never gets its turn on this text.
    EXPECT_EQ(maskHomeDir("/home/ali/win/x ve /home/ali"), "~/win/x ve ~");
}

TEST(MaskHomeDir, ShortOrMissingFoldersMaskNothing) {
    HomeEnv env("C:", "/");
    EXPECT_EQ(maskHomeDir("C:\\dosya ve /tmp"), "C:\\dosya ve /tmp");
    // Saves "C:" and "/" as its old values; destruction runs in reverse, so env still restores the
    // real ones last.
    HomeEnv none(nullptr, nullptr);
    EXPECT_EQ(maskHomeDir("/home/x"), "/home/x");
}
