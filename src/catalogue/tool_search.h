#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "catalogue/arac_tanimi.h"

namespace davo {

// One tool the shell's search box can find.
struct ToolSearchEntry {
    QString title;
    QString icon;  // Material icon name
    QStringList keywords;
    AppFeature feature;
    // The screen of the tool; nullptr while its area has not registered it (ToolScreens).
    ScreenBuilder opener;
    // Found while its module is closed to a person who is not logged in: the search shows it
    // muted, and it opens the login instead of the tool.
    bool loginNeeded = false;
};

// One row of an area's catalogue file (ToolCatalogue). `rank` places it among the rows of every
// area: hits are listed in rank order.
struct ToolSearchRow {
    int rank = 0;
    QString title;
    QString icon;  // Material icon name
    QStringList keywords;
    AppFeature feature = AppFeature::personal;
    // Reminders shown under the row's title when no tile shows them (each names its colour).
    QList<ReminderModule> reminders;
};

class ToolSearchRows {
public:
    // A row with the title of one already handed in replaces it.
    static void add(const ToolSearchRow& row);
    // Forgets every row (a new load of the catalogue starts from here).
    static void clear();
};

// Every row handed in, in rank order; each opens the screen registered for its title.
const QList<ToolSearchEntry>& toolSearchEntries();

// The screen of a tool-search entry; nullptr when its area registered none.
QWidget* toolSearchScreen(const ToolSearchEntry& entry);
// The titles of rows without a registered screen.
QStringList toolSearchRowsWithoutScreen();

// At most 6 entries whose title and keywords hold every word of two or more characters of the
// query after folding. The open ones come first, in table order; entries of modules switched off
// for a person who is not logged in fill the places left, marked `loginNeeded`, so a tool hidden
// by the login is still found.
QList<ToolSearchEntry> searchTools(const QString& query, bool loggedIn);
QList<ToolSearchEntry> searchTools(const QString& query, const AccessTest& access);
// The same search over `entries` alone, taken in their order.
QList<ToolSearchEntry> searchToolsIn(const QList<ToolSearchEntry>& entries, const QString& query,
                                     const AccessTest& access);

}  // namespace davo
