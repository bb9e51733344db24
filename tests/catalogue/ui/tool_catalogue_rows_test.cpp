#include <gtest/gtest.h>

#include <QFile>
#include <QSet>

#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_search.h"

using namespace davo;

namespace {

// Every search row, every hub tile and every reminder module the areas hand in, one line each, in
// the order shown (the modules in their rank).
QStringList catalogueLines() {
    QStringList lines;
    for (const ToolSearchEntry& e : toolSearchEntries())
        lines << QStringLiteral("ara | %1 | %2 | %3 | %4")
                     .arg(e.title, e.icon, appFeatureInfo(e.feature).key,
                          e.keywords.join(QStringLiteral(", ")));
    for (const AracTanimi& tool : aracTanimlari())
        for (const HubTile& t : ToolScreens::hubTiles(tool.kod))
            lines << QStringLiteral("karo | %1 | %2 | %3 | %4 | %5 | %6 | %7")
                         .arg(t.hub)
                         .arg(t.rank)
                         .arg(t.title, t.subtitle, t.icon, t.color.name(QColor::HexArgb), t.prefix);
    for (const ReminderModule& m : ReminderModules::all())
        lines << QStringLiteral("hatırlatma | %1 | %2 | %3 | %4 | %5 | %6 | %7")
                     .arg(m.prefix)
                     .arg(m.rank)
                     .arg(m.title, m.icon, m.color.name(QColor::HexArgb), m.rowTitle,
                          m.opensOnTap ? QStringLiteral("açar") : QStringLiteral("açmaz"));
    return lines;
}

// What names a line: its kind and title, for a tile also its hub; a reminder module by its prefix.
QString lineKey(const QString& line) {
    const QStringList parts = line.split(QStringLiteral(" | "));
    if (parts.size() < 4) return line;
    return parts[0] == QLatin1String("karo") ? parts[0] + parts[1] + parts[3] : parts[0] + parts[1];
}

}  // namespace

// The rows, tiles and reminder modules as this version ships them: texts, icons, colours, modules,
// ranks and order. A later register's rows may come between them.
TEST(ToolCatalogueRows, AsShipped) {
    QFile file(QStringLiteral(DAVO_SOURCE_DIR "/tests/catalogue/ui/tool_catalogue_rows.txt"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QStringList expected = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    QSet<QString> keys;
    for (const QString& line : expected) keys.insert(lineKey(line));
    QStringList actual;
    for (const QString& line : catalogueLines())
        if (keys.contains(lineKey(line))) actual << line;
    EXPECT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < std::min(actual.size(), expected.size()); ++i)
        EXPECT_EQ(actual[i], expected[i]) << "line " << i + 1;
}
