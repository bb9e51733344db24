#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "catalogue/app_feature.h"

class QWidget;

namespace davo {

// The four groups of tools, in display order.
enum class AracGrubu { araclar, gundem, eczanem, destek };

struct AracGrubuBilgisi {
    QString sideHeading;  // upper case, for the side menu
    QString homeTitle;    // the home screen's section header
    QColor color;
};
const AracGrubuBilgisi& aracGrubuBilgisi(AracGrubu grup);
const QList<AracGrubu>& aracGruplari();

// Whether a module may be shown; the visibility rules of the tools ask it.
using AccessTest = std::function<bool(AppFeature)>;
// Creates a screen; gives nullptr while the area that owns the screen has not handed it in.
using ScreenBuilder = std::function<QWidget*()>;

// One sub-entry of a tool (a calculator of the calculator hub, a card of a hub).
struct AracMaddesi {
    QString title;
    ScreenBuilder builder;
};

// One tool of the fixed registry. The list is built once; screens, sub-entries and badge counts
// are looked up at call time among what the owning areas registered (ToolScreens).
struct AracTanimi {
    QString kod;     // identity in routes, keys and usage events; the label of the home tile
    QString baslik;  // side menu and screen name
    QString ikon;    // Material icon name
    QColor renk;
    AracGrubu grup = AracGrubu::araclar;
    std::function<bool(const AccessTest&)> gorunur;
    ScreenBuilder ekran;
    std::function<std::optional<QString>()> rozet;
    bool donunceYenile = false;
    // Absent (empty function) for tools without sub-entries.
    std::function<QList<AracMaddesi>()> maddeler;
    bool karoda = false;
    bool yanMenude = false;

    // The badge of tools without one.
    static std::optional<QString> yok() { return std::nullopt; }
};

// All 16 tools in display order.
const QList<AracTanimi>& aracTanimlari();
const AracTanimi* findArac(const QString& kod);

// The access test of the moment: every module when somebody is logged in, else the switches.
AccessTest currentAccessTest();
// The visible tools of a group in registry order; an absent flag does not filter.
QList<AracTanimi> gorunurAraclar(AracGrubu grup, std::optional<bool> karoda = std::nullopt,
                                 std::optional<bool> yanMenude = std::nullopt);
QList<AracTanimi> gorunurAraclar(AracGrubu grup, const AccessTest& access, std::optional<bool> karoda,
                                 std::optional<bool> yanMenude);

// The screen of a tool or of one of its sub-entries, made by what its area registered; nullptr
// only when nothing was (the navigator then shows nothing, and the tests' start refuses a
// registry with an empty slot: ToolScreens::unfilled).
QWidget* aracEkrani(const AracTanimi& tool);
QWidget* aracMaddeEkrani(const AracMaddesi& entry);

// The reminders one register raises: the ids that start with `prefix`, shown under the module's
// title, icon and colour. It is part of a row of an area's catalogue file (ToolCatalogue), whose
// title, icon and colour it takes unless it names its own; a tap on one of its reminders opens the
// screen registered for the row's title. `rank` orders the entries of the registers among those of
// the same urgency and moment.
struct ReminderModule {
    QString prefix;
    int rank = 0;
    QString title;
    QString icon;  // Material icon name
    QColor color;
    QString rowTitle;        // the row it belongs to
    bool opensOnTap = true;  // false for the modules whose reminders open nothing
};

// One tile of a hub (the pharmacy desk "VAZED ORIVUZU", "BENİM HAYATIM", …), a row of the data
// file of the area that owns the tile's screen (ToolCatalogue); `rank` places it among the tiles of
// every area on its hub.
struct HubTile {
    QString hub;  // the kod of the hub's tool
    int rank = 0;
    QString key;  // the card's object name, when the hub does not derive it from the prefix
    QString title;
    QString subtitle;
    QString icon;  // Material icon name
    QColor color;
    QString prefix;                   // of the reminder ids the tile counts; empty for none
    QList<ReminderModule> reminders;  // the reminders of its register, counted by the tile too
    ScreenBuilder builder;            // the screen its area handed in (ToolScreens::setTitleScreen)

    // Every prefix whose reminders the tile counts.
    QStringList countedPrefixes() const;
};

// What the areas that own tool screens hand to the registry and the tool search. Each area calls
// these from its own registration function (register<Area>Ui, run by registerAreas); a later call
// for the same key replaces the earlier one. Whatever is not registered opens nothing, has no
// sub-entries and shows no badge.
class ToolScreens {
public:
    // The screen of a tool, by its kod ("HESAPLAMALAR").
    static void setScreen(const QString& kod, ScreenBuilder builder);
    // The sub-entries of a tool that has them (HESAPLAMALAR, VAZED ORIVUZU, BENİM HAYATIM,
    // ÖZEL GÜNLER VE RANDEVULAR, PAZAR), asked afresh on every build of a menu.
    static void setSubEntries(const QString& kod, std::function<QList<AracMaddesi>()> entries);
    // The number a badge shows (GÜNDEM: unread recalls; VAZED ORIVUZU / HAYATIM and ÖZEL GÜNLER VE
    // RANDEVULAR: active reminders; SKT / STOK TAKİBİ: expired and near expiry; HASTA TAKİP
    // ASİSTANI: follow-ups due). Counted afresh on every call; a throwing count shows no badge.
    static void setCount(const QString& kod, std::function<int()> count);
    // The screen a title of the catalogue's rows opens, wherever the title is listed: its
    // tool-search row ("Kredi Hesaplama"), its tiles on any hub and the taps on its reminders.
    static void setTitleScreen(const QString& title, ScreenBuilder builder);
    // A tile row of the catalogue's data; one with the hub and title of one already handed in
    // replaces it. Kept by clear(): the rows are data, not registrations.
    static void addHubTile(const HubTile& tile);
    // Forgets every tile row (a new load of the catalogue starts from here).
    static void clearHubTiles();

    static ScreenBuilder screen(const QString& kod);
    static ScreenBuilder titleScreen(const QString& title);
    static std::optional<QList<AracMaddesi>> subEntries(const QString& kod);
    static int count(const QString& kod);
    // The tiles of a hub in rank order.
    static QList<HubTile> hubTiles(const QString& hub);
    // The tiles of a hub as its tool's sub-entries: each tile's title and screen.
    static QList<AracMaddesi> hubTileEntries(const QString& hub);

    // What was left empty once every area registered: each tool without its screen, each tool
    // with sub-entries without them, each hub tile without its screen, each reminder prefix whose
    // taps have no screen, each title screen without a row, and each catalogue file that could not
    // be read, named by kod, title or prefix. The tests' start stops on any.
    static QStringList unfilled();

    // Forgets every registration (not the rows of the data files); registerAreas starts from here.
    static void clear();
};

// The reminder modules of every row handed in (ToolCatalogue): the reminder engine takes each
// register's title, icon, colour and rank from here.
class ReminderModules {
public:
    // A row's module; one with the prefix of one already handed in replaces it.
    static void add(const ReminderModule& module);
    static void clear();
    // Every module by rank.
    static QList<ReminderModule> all();
    // The module of a prefix; nullopt when no row carries it.
    static std::optional<ReminderModule> byPrefix(const QString& prefix);
    // The screen a tap on the reminder `id` opens: its module's row's; nullptr when the module
    // opens nothing or none matches.
    static QWidget* screenFor(const QString& id);
};

}  // namespace davo
