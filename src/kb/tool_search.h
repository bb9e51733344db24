#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "kb/arac_tanimi.h"

namespace davo {

// One tool the shell's search box can find.
struct ToolSearchEntry {
    QString title;
    QString icon;  // Material icon name
    QStringList keywords;
    AppFeature feature;
    // The screen of the tool; nullptr while its area has not registered it (ToolScreens).
    ScreenBuilder opener;
};

// The fixed table of 65 entries, in hit order.
const QList<ToolSearchEntry>& toolSearchEntries();

// At most 6 entries, in table order, whose title and keywords hold every word of two or more
// characters of the query after folding; modules switched off are left out unless somebody is
// logged in.
QList<ToolSearchEntry> searchTools(const QString& query, bool loggedIn);
QList<ToolSearchEntry> searchTools(const QString& query, const AccessTest& access);

}  // namespace davo
