/*
 * Turns the JSON files of a catalogue folder into search rows, hub tiles and reminder modules, and
 * hands them to their registries. A load empties the registries, then takes the files in name
 * order and parses a whole file before handing in its first row, so one bad field keeps that
 * entire file out. The field readers signal a bad value by throwing; the load loop catches it per
 * file, records one message and goes on with the next file. The messages stay in a shared static
 * until the next load.
 */
#include "catalogue/tool_catalogue.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <stdexcept>

#include "utils/platform/asset_bundle.h"

namespace davo {

namespace {

// Being noreturn lets callers such as feature() end in it without a return value. The message
// travels as UTF-8 inside the exception, and loadFrom() decodes it with fromUtf8, so Turkish
// letters survive.
[[noreturn]] void fail(const QString& what) {
    throw std::runtime_error(what.toStdString());
}

QString text(const QJsonObject& o, const char* key, const QString& where) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString() || v.toString().isEmpty())
        fail(where + QStringLiteral(": \"%1\" boş ya da metin değil").arg(key));
    return v.toString();
}

int number(const QJsonObject& o, const char* key, const QString& where) {
    const QJsonValue v = o.value(QLatin1String(key));
    // toInt() gives 0 for a fraction or a value outside int, so the comparison exposes both: 2.5
    // is compared with 0 and fails, while 280.0 passes as 280.
    if (!v.isDouble() || v.toDouble() != double(v.toInt()))
        fail(where + QStringLiteral(": \"%1\" tam sayı değil").arg(key));
    return v.toInt();
}

QJsonArray list(const QJsonObject& o, const char* key) {
    const QJsonValue v = o.value(QLatin1String(key));
    // An absent key means an empty list, but an explicit null is not undefined and fails on the
    // next check.
    if (v.isUndefined()) return {};
    if (!v.isArray()) fail(QStringLiteral("\"%1\" liste değil").arg(key));
    return v.toArray();
}

AppFeature feature(const QString& key, const QString& where) {
    for (const AppFeatureInfo& info : appFeatures())
        if (info.key == key) return info.feature;
    fail(where + QStringLiteral(": bilinmeyen modül \"%1\"").arg(key));
}

QColor color(const QString& name, const QString& where) {
    // The pattern is stricter than QColor, which would also take names such as "red". With eight
    // digits QColor reads the first two as alpha (#aarrggbb).
    static const QRegularExpression hex(QStringLiteral("^#([0-9a-fA-F]{6}|[0-9a-fA-F]{8})$"));
    if (!hex.match(name).hasMatch())
        fail(where + QStringLiteral(": renk \"%1\" #rrggbb biçiminde değil").arg(name));
    return QColor(name);
}

QJsonObject item(const QJsonValue& v, const QString& where) {
    if (!v.isObject()) fail(where + QStringLiteral(": nesne değil"));
    return v.toObject();
}

// The fallback stands in for an absent key alone; a key that is present but empty still fails in
// text().
QString optionalText(const QJsonObject& o, const char* key, const QString& fallback, const QString& where) {
    return o.contains(QLatin1String(key)) ? text(o, key, where) : fallback;
}

// The reminder parts of a row: each takes the row's title, icon, colour and prefix unless it names
// its own.
QList<ReminderModule> reminderParts(const QJsonObject& row, const ReminderModule& fromRow,
                                    const QString& where) {
    // A field outside this list fails the file, so a misspelt optional field is reported instead
    // of silently leaving the inherited value in place.
    static const QStringList known{QStringLiteral("prefix"), QStringLiteral("rank"),
                                   QStringLiteral("title"),  QStringLiteral("icon"),
                                   QStringLiteral("color"),  QStringLiteral("opensOnTap")};
    QList<ReminderModule> out;
    const QJsonValue value = row.value(QLatin1String("reminders"));
    if (!value.isUndefined() && !value.isArray()) fail(where + QStringLiteral(": \"reminders\" liste değil"));
    // For an absent "reminders" this is an empty array, so the loop is skipped and the row simply
    // has no parts.
    const QJsonArray parts = value.toArray();
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const QString at = where + QStringLiteral(".reminders[%1]").arg(i);
        const QJsonObject o = item(parts[i], at);
        for (auto it = o.constBegin(); it != o.constEnd(); ++it)
            if (!known.contains(it.key()))
                fail(at + QStringLiteral(": bilinmeyen alan \"%1\"").arg(it.key()));
        // Starting from a copy of the row's values means that whatever the part does not override
        // below stays inherited.
        ReminderModule m = fromRow;
        m.prefix = optionalText(o, "prefix", fromRow.prefix, at);
        // A search row hands in no prefix and a tile may lack one; in both cases the part has to
        // name its own.
        if (m.prefix.isEmpty()) fail(at + QStringLiteral(": \"prefix\" yok"));
        m.rank = number(o, "rank", at);
        m.title = optionalText(o, "title", fromRow.title, at);
        m.icon = optionalText(o, "icon", fromRow.icon, at);
        // A tile passes its own valid colour, so a part may omit it. A search row passes an
        // invalid one, which forces text() to demand "color" from the part.
        if (o.contains(QLatin1String("color")) || !fromRow.color.isValid())
            m.color = color(text(o, "color", at), at);
        const QJsonValue opens = o.value(QLatin1String("opensOnTap"));
        if (!opens.isUndefined() && !opens.isBool())
            fail(at + QStringLiteral(": \"opensOnTap\" true/false değil"));
        m.opensOnTap = opens.toBool(true);
        out << m;
    }
    return out;
}

struct State {
    QStringList errors;
};

State& state() {
    static State s;
    return s;
}

}  // namespace

CatalogueFile parseCatalogueFile(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        fail(QStringLiteral("JSON okunamadı (%1. bayt): %2").arg(error.offset).arg(error.errorString()));
    if (!doc.isObject()) fail(QStringLiteral("kök bir nesne değil"));
    const QJsonObject root = doc.object();
    for (auto it = root.constBegin(); it != root.constEnd(); ++it)
        if (it.key() != QLatin1String("searchRows") && it.key() != QLatin1String("hubTiles"))
            fail(QStringLiteral("bilinmeyen alan \"%1\"").arg(it.key()));

    CatalogueFile file;
    const QJsonArray rows = list(root, "searchRows");
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QString where = QStringLiteral("searchRows[%1]").arg(i);
        const QJsonObject o = item(rows[i], where);
        ToolSearchRow row;
        row.rank = number(o, "rank", where);
        row.title = text(o, "title", where);
        row.icon = text(o, "icon", where);
        row.feature = feature(text(o, "module", where), where);
        const QJsonValue words = o.value(QLatin1String("keywords"));
        // Unlike the two top-level lists, "keywords" must be present, since an undefined value is
        // no array either. An empty list is accepted.
        if (!words.isArray()) fail(where + QStringLiteral(": \"keywords\" liste değil"));
        for (const QJsonValue& w : words.toArray()) {
            if (!w.isString() || w.toString().isEmpty())
                fail(where + QStringLiteral(": boş ya da metin olmayan arama sözcüğü"));
            row.keywords << w.toString();
        }
        // The rank of 0 is a placeholder that reminderParts() overwrites from the part's required
        // "rank". The row's title is given twice: a part's own "title" replaces the first, while
        // the last keeps the row's.
        row.reminders = reminderParts(o, {{}, 0, row.title, row.icon, {}, row.title}, where);
        file.searchRows << row;
    }
    const QJsonArray tiles = list(root, "hubTiles");
    for (qsizetype i = 0; i < tiles.size(); ++i) {
        const QString where = QStringLiteral("hubTiles[%1]").arg(i);
        const QJsonObject o = item(tiles[i], where);
        HubTile tile;
        tile.hub = text(o, "hub", where);
        tile.rank = number(o, "rank", where);
        tile.title = text(o, "title", where);
        tile.subtitle = text(o, "subtitle", where);
        tile.icon = text(o, "icon", where);
        tile.color = color(text(o, "color", where), where);
        tile.key = optionalText(o, "key", {}, where);
        tile.prefix = optionalText(o, "prefix", {}, where);
        tile.reminders =
            reminderParts(o, {tile.prefix, 0, tile.title, tile.icon, tile.color, tile.title}, where);
        file.hubTiles << tile;
    }
    return file;
}

void ToolCatalogue::load() {
    loadFrom(AssetBundle::path(kFolder));
}

void ToolCatalogue::loadFrom(const QString& folder) {
    QStringList& errors = state().errors;
    errors.clear();
    // The three registries are emptied together because the rows refill them together;
    // ToolSearchRows::clear() alone would leave the reminder modules of the earlier load behind.
    ToolSearchRows::clear();
    ToolScreens::clearHubTiles();
    ReminderModules::clear();
    // Name order makes the result repeatable: when two files hold a search row with the same
    // title, the later file's row wins. A folder that does not exist also yields no names and is
    // reported below.
    const QStringList names = QDir(folder).entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
    if (names.isEmpty()) errors << QStringLiteral("%1: araç kataloğu dosyası yok").arg(folder);
    for (const QString& name : names) {
        try {
            QFile f(QDir(folder).filePath(name));
            if (!f.open(QIODevice::ReadOnly)) fail(f.errorString());
            // Nothing is registered until this returns, so a throw here leaves no half-loaded
            // file.
            const CatalogueFile file = parseCatalogueFile(f.readAll());
            for (const ToolSearchRow& row : file.searchRows) ToolSearchRows::add(row);
            for (const HubTile& tile : file.hubTiles) ToolScreens::addHubTile(tile);
        } catch (const std::exception& e) {
            errors << name + QStringLiteral(": ") + QString::fromUtf8(e.what());
        }
    }
}

const QStringList& ToolCatalogue::errors() {
    return state().errors;
}

}  // namespace davo
