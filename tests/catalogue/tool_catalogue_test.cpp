/*
 * Checks how catalogue JSON becomes search rows and hub tiles, and how a folder of such files is
 * loaded. The parser throws on the first fault and names the list, the index and the field, while
 * the loader turns a fault into an entry of ToolCatalogue::errors() and goes on. Reminder parts
 * hang under a row or a tile and fill their gaps from it. The loaded catalogue is static state, so
 * the test that loads other folders has to put the shipped one back at the end.
 */
#include "catalogue/tool_catalogue.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace davo;

namespace {

// Gives the parser's message, or an empty string when the text is accepted, so a damaged text that
// slips through fails the search for its message below.
QString parseError(const QByteArray& json) {
    try {
        parseCatalogueFile(json);
    } catch (const std::runtime_error& e) {
        return QString::fromUtf8(e.what());
    }
    return {};
}

}  // namespace

TEST(ToolCatalogueFile, ReadsRowsAndTiles) {
    const CatalogueFile file = parseCatalogueFile(R"({
        "searchRows": [{"rank": 280, "title": "SKT / Stok Takibi", "icon": "event_busy", "module": "expiry",
                        "keywords": ["skt", "son kullanma"]}],
        "hubTiles": [{"hub": "VAZED ORIVUZU", "rank": 50, "title": "Çek/Senet Takibi",
                      "subtitle": "Ödenecek ve ödenmiş evraklar", "icon": "receipt_long",
                      "color": "#fbc02d", "prefix": "cek_senet_"}]})");
    // Stops the test here if the row is missing, because the next line indexes into the list.
    ASSERT_EQ(file.searchRows.size(), 1);
    const ToolSearchRow& row = file.searchRows[0];
    EXPECT_EQ(row.rank, 280);
    EXPECT_EQ(row.title, "SKT / Stok Takibi");
    EXPECT_EQ(row.icon, "event_busy");
    // The "module" text is turned into the enum value; an unknown name is refused, as the damaged
    // cases below show.
    EXPECT_EQ(row.feature, AppFeature::expiry);
    EXPECT_EQ(row.keywords, QStringList({"skt", "son kullanma"}));
    ASSERT_EQ(file.hubTiles.size(), 1);
    const HubTile& tile = file.hubTiles[0];
    EXPECT_EQ(tile.hub, "VAZED ORIVUZU");
    EXPECT_EQ(tile.rank, 50);
    EXPECT_EQ(tile.subtitle, "Ödenecek ve ödenmiş evraklar");
    EXPECT_EQ(tile.color, QColor(0xFB, 0xC0, 0x2D));
    EXPECT_EQ(tile.prefix, "cek_senet_");
    // The JSON has no builder for the tile, so this stays unset after parsing.
    EXPECT_FALSE(tile.builder);
    // Either list may be left out.
    EXPECT_TRUE(parseCatalogueFile("{}").searchRows.isEmpty());
}

// A reminder part takes its row's prefix, title, icon and colour unless it names its own; the tile
// counts every prefix of its parts.
TEST(ToolCatalogueFile, ReadsReminderParts) {
    const CatalogueFile file = parseCatalogueFile(R"({
        "searchRows": [{"rank": 410, "title": "Eczane Analizi", "icon": "analytics", "module": "personal",
                        "keywords": [], "reminders": [{"prefix": "eczane_veri", "rank": 160, "icon": "update",
                                                       "color": "#00897b"}]}],
        "hubTiles": [{"hub": "ÖZEL GÜNLER VE RANDEVULAR", "rank": 10, "key": "ozellik-randevu",
                      "title": "Randevularım", "subtitle": "s", "icon": "event_note", "color": "#00acc1",
                      "prefix": "randevu_",
                      "reminders": [{"rank": 120},
                                    {"prefix": "doktor_", "rank": 80, "title": "Randevularım · Doktor muayenesi",
                                     "icon": "medical_services", "color": "#d81b60", "opensOnTap": false}]},
                     {"hub": "VAZED ORIVUZU / HAYATIM", "rank": 10, "title": "Vazed Orivuzu", "subtitle": "s",
                      "icon": "local_pharmacy", "color": "#5e35b1"}]})");
    ASSERT_EQ(file.hubTiles.size(), 2);
    const HubTile& tile = file.hubTiles[0];
    EXPECT_EQ(tile.key, "ozellik-randevu");
    // The first part names no prefix and so repeats the tile's "randevu_". The list still holds it
    // once, which keeps those reminders from being counted twice.
    EXPECT_EQ(tile.countedPrefixes(), QStringList({"randevu_", "doktor_"}));
    ASSERT_EQ(tile.reminders.size(), 2);
    // This part gives only its rank; the prefix, title, icon and colour are the tile's.
    const ReminderModule& own = tile.reminders[0];
    EXPECT_EQ(own.prefix, "randevu_");
    EXPECT_EQ(own.rank, 120);
    EXPECT_EQ(own.title, "Randevularım");
    EXPECT_EQ(own.icon, "event_note");
    EXPECT_EQ(own.color, QColor(0x00, 0xAC, 0xC1));
    EXPECT_EQ(own.rowTitle, "Randevularım");
    // Left out in the JSON, opensOnTap is true.
    EXPECT_TRUE(own.opensOnTap);
    const ReminderModule& doctor = tile.reminders[1];
    EXPECT_EQ(doctor.prefix, "doktor_");
    EXPECT_EQ(doctor.title, "Randevularım · Doktor muayenesi");
    EXPECT_EQ(doctor.icon, "medical_services");
    EXPECT_EQ(doctor.color, QColor(0xD8, 0x1B, 0x60));
    // The row title stays the tile's own even when the part has a different title.
    EXPECT_EQ(doctor.rowTitle, "Randevularım");
    EXPECT_FALSE(doctor.opensOnTap);
    // A tile without a prefix counts nothing.
    EXPECT_EQ(file.hubTiles[1].countedPrefixes(), QStringList());
    ASSERT_EQ(file.searchRows[0].reminders.size(), 1);
    // A search row in this format has no prefix or colour to hand down, so its part brings both,
    // and only the title is inherited here.
    const ReminderModule& data = file.searchRows[0].reminders[0];
    EXPECT_EQ(data.prefix, "eczane_veri");
    EXPECT_EQ(data.title, "Eczane Analizi");
    EXPECT_EQ(data.icon, "update");
    EXPECT_EQ(data.color, QColor(0x00, 0x89, 0x7B));
}

TEST(ToolCatalogueFile, RefusesADamagedFileSayingWhere) {
    // The fields of a valid row without the braces, so a case can put it in front of a broken
    // second row, or add a damaged reminder list to it.
    const char* row = R"("rank": 1, "title": "A", "icon": "b", "module": "personal", "keywords": ["c"])";
    // Each text is paired with the piece of the message it must cause. The order of the checks
    // matters where a text has more than one fault: {"rnak": 1} is refused for the unknown field
    // before the missing rank is noticed, and the row with rank 1.5 is refused for its rank
    // although its icon is missing too. A nested fault carries the whole path, as in
    // hubTiles[0].reminders[0]. A part without a prefix is refused only when its tile has none
    // either.
    const QList<std::pair<QByteArray, const char*>> cases = {
        {R"({"searchRows": [)", "JSON okunamadı"},
        {"[]", "kök bir nesne değil"},
        {R"({"searchRow": []})", "bilinmeyen alan \"searchRow\""},
        {R"({"searchRows": {}})", "\"searchRows\" liste değil"},
        {R"({"searchRows": [1]})", "searchRows[0]: nesne değil"},
        {QByteArray(R"({"searchRows": [{)") + row + R"(}, {"rank": 1.5, "title": "A"}]})",
         "searchRows[1]: \"rank\" tam sayı değil"},
        {R"({"searchRows": [{"rank": 1, "title": "", "icon": "b", "module": "personal", "keywords": []}]})",
         "searchRows[0]: \"title\" boş ya da metin değil"},
        {R"({"searchRows": [{"rank": 1, "title": "A", "icon": "b", "module": "yok", "keywords": []}]})",
         "searchRows[0]: bilinmeyen modül \"yok\""},
        {R"({"searchRows": [{"rank": 1, "title": "A", "icon": "b", "module": "personal", "keywords": [2]}]})",
         "searchRows[0]: boş ya da metin olmayan arama sözcüğü"},
        {R"({"hubTiles": [{"hub": "H", "rank": 1, "title": "A", "subtitle": "s", "icon": "i", "color": "sarı",
             "prefix": "p_"}]})",
         "hubTiles[0]: renk \"sarı\" #rrggbb biçiminde değil"},
        {R"({"hubTiles": [{"hub": "H", "rank": 1, "title": "A", "icon": "i", "color": "#fff000",
             "prefix": "p_"}]})",
         "hubTiles[0]: \"subtitle\" boş ya da metin değil"},
        {R"({"hubTiles": [{"hub": "H", "rank": 1, "title": "A", "subtitle": "s", "icon": "i", "color": "#fff000",
             "prefix": "p_", "reminders": {"rank": 1}}]})",
         "hubTiles[0]: \"reminders\" liste değil"},
        {R"({"hubTiles": [{"hub": "H", "rank": 1, "title": "A", "subtitle": "s", "icon": "i", "color": "#fff000",
             "prefix": "p_", "reminders": [{"rnak": 1}]}]})",
         "hubTiles[0].reminders[0]: bilinmeyen alan \"rnak\""},
        {R"({"hubTiles": [{"hub": "H", "rank": 1, "title": "A", "subtitle": "s", "icon": "i", "color": "#fff000",
             "prefix": "p_", "reminders": [{}]}]})",
         "hubTiles[0].reminders[0]: \"rank\" tam sayı değil"},
        {R"({"hubTiles": [{"hub": "H", "rank": 1, "title": "A", "subtitle": "s", "icon": "i", "color": "#fff000",
             "reminders": [{"rank": 1}]}]})",
         "hubTiles[0].reminders[0]: \"prefix\" yok"},
        {R"({"hubTiles": [{"hub": "H", "rank": 1, "title": "A", "subtitle": "s", "icon": "i", "color": "#fff000",
             "prefix": "p_", "reminders": [{"rank": 1, "opensOnTap": "hayır"}]}]})",
         "hubTiles[0].reminders[0]: \"opensOnTap\" true/false değil"},
        {QByteArray(R"({"searchRows": [{)") + row + R"(, "reminders": [{"prefix": "x_", "rank": 1}]}]})",
         "searchRows[0].reminders[0]: \"color\" boş ya da metin değil"},
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json.toStdString());
        // Only a part of the message is compared, so text around it may change. Both sides are
        // decoded from UTF-8 because the messages hold Turkish letters.
        EXPECT_TRUE(parseError(json).contains(QString::fromUtf8(message))) << parseError(json).toStdString();
    }
}

// A file that cannot be read hands in nothing and is reported by name; the others still load.
TEST(ToolCatalogueFile, LoadReportsEachDamagedFileAndAnEmptyFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ToolCatalogue::loadFrom(dir.path());
    // A folder without catalogue files is an error in itself, not an empty catalogue.
    ASSERT_EQ(ToolCatalogue::errors().size(), 1);
    EXPECT_TRUE(ToolCatalogue::errors()[0].endsWith("araç kataloğu dosyası yok"));

    for (const auto& [name, text] : {std::pair{"bozuk.json", R"({"searchRows": [)"}, {"bos.json", "{}"}}) {
        // The QFile is destroyed at the end of each round, which closes it and writes its content
        // out before the folder is loaded.
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    ToolCatalogue::loadFrom(dir.path());
    // One error, not two: the list starts afresh with each load, so the "no file" entry from
    // before is gone, and the file holding just {} counts as valid.
    ASSERT_EQ(ToolCatalogue::errors().size(), 1);
    EXPECT_TRUE(ToolCatalogue::errors()[0].startsWith("bozuk.json: JSON okunamadı"));

    // Without this the tests that run later in the same process would find the catalogue of the
    // temporary folder.
    ToolCatalogue::load();  // the shipped files again
    EXPECT_EQ(ToolCatalogue::errors(), QStringList());
}
