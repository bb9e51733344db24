#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "catalogue/arac_tanimi.h"
#include "catalogue/tool_search.h"

// Each area keeps the rows it adds to the tool catalogue in a data file of its own folder
// ("src/<area>/tools.json"); the build ships them as "assets/catalogue/<area>.json" and they are
// read once at start. The area's registration hands in only the screens the rows open, one per
// title (ToolScreens::setTitleScreen). A file:
//
//   {"searchRows": [{"rank": 280, "title": "SKT / Stok Takibi", "icon": "event_busy",
//                    "module": "expiry", "keywords": ["skt", "son kullanma"]}],
//    "hubTiles": [{"hub": "VAZED ORIVUZU", "rank": 50, "title": "Çek/Senet Takibi",
//                  "subtitle": "Ödenecek ve ödenmiş evraklar", "icon": "receipt_long",
//                  "color": "#fbc02d", "prefix": "cek_senet_", "reminders": [{"rank": 10}]}]}
//
// "module" is the key of an AppFeature ("calculators", "personal", …); "rank" places a row among
// those of every area (search hits and tiles are listed in rank order); both lists may be absent.
// A tile may name its card's "key"; its "prefix" (may be absent) is that of the reminder ids it
// counts. "reminders" (on a tile, or on a search row when no tile shows them) describes the
// reminders of the row's register: each part has its "rank" among the registers' reminders and
// takes the row's prefix, title, icon and colour unless it names its own "prefix", "title",
// "icon" or "color"; "opensOnTap": false for reminders whose tap opens nothing. A tile counts the
// reminders of its prefix and of its parts' prefixes.

namespace davo {

struct CatalogueFile {
    QList<ToolSearchRow> searchRows;
    QList<HubTile> hubTiles;  // without their screens
};

// The rows of one file; throws std::runtime_error saying what is wrong and where.
CatalogueFile parseCatalogueFile(const QByteArray& json);

class ToolCatalogue {
public:
    static inline const QString kFolder = QStringLiteral("assets/catalogue");

    // Reads every file of the shipped folder and hands its rows in, in place of those of an
    // earlier load. A file that cannot be read hands in nothing and is reported; so is a folder
    // without any file.
    static void load();
    // The same over another folder (tests).
    static void loadFrom(const QString& folder);
    // What the last load could not read, one line per file.
    static const QStringList& errors();
};

}  // namespace davo
