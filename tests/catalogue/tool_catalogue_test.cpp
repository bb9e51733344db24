#include "catalogue/tool_catalogue.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace davo;

namespace {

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
    ASSERT_EQ(file.searchRows.size(), 1);
    const ToolSearchRow& row = file.searchRows[0];
    EXPECT_EQ(row.rank, 280);
    EXPECT_EQ(row.title, "SKT / Stok Takibi");
    EXPECT_EQ(row.icon, "event_busy");
    EXPECT_EQ(row.feature, AppFeature::expiry);
    EXPECT_EQ(row.keywords, QStringList({"skt", "son kullanma"}));
    ASSERT_EQ(file.hubTiles.size(), 1);
    const HubTile& tile = file.hubTiles[0];
    EXPECT_EQ(tile.hub, "VAZED ORIVUZU");
    EXPECT_EQ(tile.rank, 50);
    EXPECT_EQ(tile.subtitle, "Ödenecek ve ödenmiş evraklar");
    EXPECT_EQ(tile.color, QColor(0xFB, 0xC0, 0x2D));
    EXPECT_EQ(tile.prefix, "cek_senet_");
    EXPECT_FALSE(tile.builder);
    // Either list may be left out.
    EXPECT_TRUE(parseCatalogueFile("{}").searchRows.isEmpty());
}

TEST(ToolCatalogueFile, RefusesADamagedFileSayingWhere) {
    const char* row = R"("rank": 1, "title": "A", "icon": "b", "module": "personal", "keywords": ["c"])";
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
    };
    for (const auto& [json, message] : cases) {
        SCOPED_TRACE(json.toStdString());
        EXPECT_TRUE(parseError(json).contains(QString::fromUtf8(message))) << parseError(json).toStdString();
    }
}

// A file that cannot be read hands in nothing and is reported by name; the others still load.
TEST(ToolCatalogueFile, LoadReportsEachDamagedFileAndAnEmptyFolder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ToolCatalogue::loadFrom(dir.path());
    ASSERT_EQ(ToolCatalogue::errors().size(), 1);
    EXPECT_TRUE(ToolCatalogue::errors()[0].endsWith("araç kataloğu dosyası yok"));

    for (const auto& [name, text] : {std::pair{"bozuk.json", R"({"searchRows": [)"}, {"bos.json", "{}"}}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    ToolCatalogue::loadFrom(dir.path());
    ASSERT_EQ(ToolCatalogue::errors().size(), 1);
    EXPECT_TRUE(ToolCatalogue::errors()[0].startsWith("bozuk.json: JSON okunamadı"));

    ToolCatalogue::load();  // the shipped files again
    EXPECT_EQ(ToolCatalogue::errors(), QStringList());
}
