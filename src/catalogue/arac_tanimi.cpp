/*
 * Builds the fixed tool registry and keeps what other areas plug into it: screens, sub-entries,
 * badge counts, hub tiles and reminder modules. The registry stores lookups by kod or title
 * instead of the screens themselves, so areas may register before or after it is built. Three
 * separate process-wide stores hold the registrations, the tile rows and the reminder modules, and
 * each is cleared on its own. Opening a tool or tapping a reminder ends in a registered builder,
 * while unfilled compares the stores with the registry to find gaps.
 */
#include "catalogue/arac_tanimi.h"

#include <QHash>
#include <QSet>
#include <algorithm>

#include "catalogue/module_access.h"
#include "catalogue/tool_catalogue.h"
#include "catalogue/tool_keys.h"
#include "catalogue/tool_search.h"

namespace davo {

namespace {

// The first three maps are keyed by a tool's kod, titleScreens by a row title. Inserting under an
// existing key replaces the entry.
struct Registrations {
    QHash<QString, ScreenBuilder> screens;
    QHash<QString, std::function<QList<AracMaddesi>()>> subEntries;
    QHash<QString, std::function<int()>> counts;
    QHash<QString, ScreenBuilder> titleScreens;
};

Registrations& registrations() {
    // Created on first call, so registration works however early it runs.
    static Registrations r;
    return r;
}

// The tile rows of the catalogue's data files, in rank order.
QList<HubTile>& tileRows() {
    static QList<HubTile> rows;
    return rows;
}

// The reminder parts of the catalogue's rows, in rank order.
QList<ReminderModule>& moduleRows() {
    static QList<ReminderModule> rows;
    return rows;
}

using Rule = std::function<bool(const AccessTest&)>;

// The rule keeps only the module; the access test is passed in on each check, so the same registry
// serves any login state.
Rule needs(AppFeature feature) {
    return [feature](const AccessTest& access) { return access(feature); };
}

// A badge of "n" and fixed words, shown from one.
std::function<std::optional<QString>()> countBadge(const QString& kod, const QString& words) {
    return [kod, words]() -> std::optional<QString> {
        // The count is taken each time the badge is asked for: 3 gives "3" and the words, 0 gives
        // no badge.
        const int n = ToolScreens::count(kod);
        if (n < 1) return std::nullopt;
        return QString::number(n) + QLatin1Char(' ') + words;
    };
}

struct Row {
    const char* kod;
    const char* baslik;
    const char* ikon;
    // Colour as 0xAARRGGBB; the leading FF makes it opaque.
    QRgb renk;
    AracGrubu grup;
    Rule gorunur;
    bool karoda;
    bool yanMenude;
};

QList<AracTanimi> buildRegistry() {
    using G = AracGrubu;
    using F = AppFeature;
    // Row order is the display order within a group. The personal tool appears as a home tile
    // only, while the pharmacy hub, my life and special days rows, under the same access rule,
    // appear in the side menu only.
    const Row rows[] = {
        {tool_keys::kDrugDatabaseCode, tool_keys::kDrugDatabase, "medication", 0xFF6A1B9A, G::araclar,
         needs(F::drugDb), true, true},
        {tool_keys::kInteractionCheckerCode, tool_keys::kInteractionChecker, "compare_arrows", 0xFFC62828,
         G::araclar, needs(F::interactions), true, true},
        {tool_keys::kPrescriptionCheckCode, tool_keys::kPrescriptionCheck, "fact_check", 0xFF2E7D32,
         G::araclar, needs(F::prescriptionCheck), true, true},
        {tool_keys::kCalculatorsCode, tool_keys::kCalculators, "calculate", 0xFF1565C0, G::araclar,
         needs(F::calculators), true, true},
        {tool_keys::kAgendaCode, "Gündem", "campaign", 0xFF00838F, G::gundem,
         [](const AccessTest& a) { return a(F::announcements) || a(F::chambers) || a(F::news); }, true, true},
        {tool_keys::kDutyPharmaciesCode, tool_keys::kDutyPharmacies, "nightlight", 0xFF283593, G::gundem,
         needs(F::dutyPharmacy), true, true},
        {tool_keys::kChambersCode, tool_keys::kChambers, "account_balance", 0xFF5D4037, G::gundem,
         needs(F::chambers), true, true},
        {tool_keys::kEventsCode, tool_keys::kEvents, "event", 0xFFEF6C00, G::gundem, needs(F::events), true,
         true},
        {tool_keys::kPersonalCode, tool_keys::kPersonal, "local_pharmacy", 0xFF5E35B1, G::eczanem,
         needs(F::personal), true, false},
        {tool_keys::kPharmacyHubCode, tool_keys::kPharmacyHub, "local_pharmacy", 0xFF5E35B1, G::eczanem,
         needs(F::personal), false, true},
        {tool_keys::kMyLifeCode, tool_keys::kMyLife, "favorite_border", 0xFF5E35B1, G::eczanem,
         needs(F::personal), false, true},
        {tool_keys::kSpecialDaysAndAppointmentsCode, tool_keys::kSpecialDaysAndAppointments,
         "notifications_active", 0xFF5E35B1, G::eczanem, needs(F::personal), false, true},
        {tool_keys::kExpiryCode, tool_keys::kExpiry, "event_busy", 0xFFB71C1C, G::eczanem, needs(F::expiry),
         true, true},
        {tool_keys::kPatientTrackingCode, tool_keys::kPatientTracking, "monitor_heart", 0xFF00838F,
         G::eczanem, needs(F::patientTracking), true, true},
        {tool_keys::kMarketCode, tool_keys::kMarket, "storefront", 0xFF00695C, G::eczanem, needs(F::market),
         true, true},
        {tool_keys::kSuggestionsCode, "Öneri ve istek gönder", "lightbulb_outline", 0xFFD81B60, G::destek,
         needs(F::suggestions), true, true},
    };

    QList<AracTanimi> tools;
    for (const Row& r : rows) {
        AracTanimi t;
        t.kod = QString::fromUtf8(r.kod);
        t.baslik = QString::fromUtf8(r.baslik);
        t.ikon = QString::fromLatin1(r.ikon);
        t.renk = QColor::fromRgba(r.renk);
        t.grup = r.grup;
        t.gorunur = r.gorunur;
        // The closure below captures this copy of the kod, not t, which is gone after the loop
        // pass.
        const QString kod = t.kod;
        t.ekran = [kod]() -> QWidget* {
            // Looked up at the moment of opening, so a screen registered later or replaced is the
            // one shown; an unregistered kod gives nullptr.
            const ScreenBuilder b = ToolScreens::screen(kod);
            return b ? b() : nullptr;
        };
        t.rozet = &AracTanimi::yok;
        t.karoda = r.karoda;
        t.yanMenude = r.yanMenude;
        tools << t;
    }

    // Returns a reference into the list, so tools must not grow while one is in use. Every kod
    // passed must have a row above, because reaching the end of the loop is undefined behaviour.
    auto tool = [&tools](const char* kod) -> AracTanimi& {
        for (AracTanimi& t : tools)
            if (t.kod == QString::fromUtf8(kod)) return t;
        Q_UNREACHABLE();
    };
    // Setting maddeler is what marks a tool as having sub-entries: unfilled then expects a
    // registration for it. Until one exists the menu gets an empty list.
    auto withEntries = [&](const char* kod) {
        const QString k = QString::fromUtf8(kod);
        tool(kod).maddeler = [k] { return ToolScreens::subEntries(k).value_or(QList<AracMaddesi>()); };
    };
    withEntries(tool_keys::kCalculatorsCode);
    withEntries(tool_keys::kPharmacyHubCode);
    withEntries(tool_keys::kMyLifeCode);
    withEntries(tool_keys::kSpecialDaysAndAppointmentsCode);
    withEntries(tool_keys::kMarketCode);

    const QString reminders = QStringLiteral("HATIRLATMA");
    // The recall badge follows the announcements module, whichever module keeps the tool visible.
    tool(tool_keys::kAgendaCode).rozet = []() -> std::optional<QString> {
        if (!currentAccessTest()(AppFeature::announcements)) return std::nullopt;
        return countBadge(QString(tool_keys::kAgendaCode), QStringLiteral("YENİ GERİ ÇEKME"))();
    };
    // Each badge counts under its own kod, so two tools with the same words can still show
    // different numbers.
    tool(tool_keys::kPersonalCode).rozet = countBadge(QString(tool_keys::kPersonalCode), reminders);
    tool(tool_keys::kSpecialDaysAndAppointmentsCode).rozet =
        countBadge(QString(tool_keys::kSpecialDaysAndAppointmentsCode), reminders);
    tool(tool_keys::kExpiryCode).rozet =
        countBadge(QString(tool_keys::kExpiryCode), QStringLiteral("SKT YAKLAŞAN/DOLMUŞ"));
    tool(tool_keys::kPatientTrackingCode).rozet =
        countBadge(QString(tool_keys::kPatientTrackingCode), QStringLiteral("TAKİP GELDİ"));
    // These four are the tools that have both a badge and a home tile.
    for (const char* kod : {tool_keys::kAgendaCode, tool_keys::kPersonalCode, tool_keys::kExpiryCode,
                            tool_keys::kPatientTrackingCode})
        tool(kod).donunceYenile = true;
    return tools;
}

}  // namespace

const AracGrubuBilgisi& aracGrubuBilgisi(AracGrubu grup) {
    // Indexed by the enum value, so the entries must follow the order of AracGrubu.
    static const AracGrubuBilgisi info[] = {
        {QStringLiteral("ARAÇLAR"), QStringLiteral("Araçlar"), QColor::fromRgba(0xFF2F80ED)},
        {QStringLiteral("GÜNDEM VE REHBER"), QStringLiteral("Gündem ve Rehber"),
         QColor::fromRgba(0xFF00838F)},
        {QStringLiteral("ECZANEM"), QStringLiteral("Eczanem"), QColor::fromRgba(0xFF27AE60)},
        {QStringLiteral("DESTEK"), QStringLiteral("Destek"), QColor::fromRgba(0xFF8E44AD)},
    };
    return info[int(grup)];
}

const QList<AracGrubu>& aracGruplari() {
    static const QList<AracGrubu> groups{AracGrubu::araclar, AracGrubu::gundem, AracGrubu::eczanem,
                                         AracGrubu::destek};
    return groups;
}

const QList<AracTanimi>& aracTanimlari() {
    // Built once and never changed, which keeps the pointers returned by findArac valid for the
    // rest of the run.
    static const QList<AracTanimi> tools = buildRegistry();
    return tools;
}

// The kod must match exactly, including case. The result points into the registry and is not the
// caller's to delete.
const AracTanimi* findArac(const QString& kod) {
    for (const AracTanimi& t : aracTanimlari())
        if (t.kod == kod) return &t;
    return nullptr;
}

AccessTest currentAccessTest() {
    // The login state is read once and kept in the returned test, so one pass over the tools sees
    // a single state. Take a new test after a login or logout.
    const bool loggedIn = ModuleAccess::loggedIn();
    return [loggedIn](AppFeature f) { return ModuleAccess::isEnabledFor(f, loggedIn); };
}

QList<AracTanimi> gorunurAraclar(AracGrubu grup, std::optional<bool> karoda, std::optional<bool> yanMenude) {
    return gorunurAraclar(grup, currentAccessTest(), karoda, yanMenude);
}

// A flag that is given must equal the tool's own: karoda = false selects the tools without a home
// tile, not all tools. The access rule runs last, after the cheap comparisons.
QList<AracTanimi> gorunurAraclar(AracGrubu grup, const AccessTest& access, std::optional<bool> karoda,
                                 std::optional<bool> yanMenude) {
    QList<AracTanimi> out;
    for (const AracTanimi& t : aracTanimlari()) {
        if (t.grup != grup) continue;
        if (karoda && *karoda != t.karoda) continue;
        if (yanMenude && *yanMenude != t.yanMenude) continue;
        if (t.gorunur(access)) out << t;
    }
    return out;
}

void ToolScreens::setScreen(const QString& kod, ScreenBuilder builder) {
    registrations().screens.insert(kod, std::move(builder));
}

void ToolScreens::setSubEntries(const QString& kod, std::function<QList<AracMaddesi>()> entries) {
    registrations().subEntries.insert(kod, std::move(entries));
}

void ToolScreens::setCount(const QString& kod, std::function<int()> count) {
    registrations().counts.insert(kod, std::move(count));
}

void ToolScreens::setTitleScreen(const QString& title, ScreenBuilder builder) {
    registrations().titleScreens.insert(title, std::move(builder));
}

// The tile's own prefix comes first and repeats are dropped, so no reminder is counted twice
// through the same prefix. A tile with prefix "a" and reminders "a" and "b" gives "a", "b".
QStringList HubTile::countedPrefixes() const {
    QStringList out;
    if (!prefix.isEmpty()) out << prefix;
    for (const ReminderModule& m : reminders)
        if (!out.contains(m.prefix)) out << m.prefix;
    return out;
}

void ToolScreens::addHubTile(const HubTile& tile) {
    QList<HubTile>& tiles = tileRows();
    // Hub and title together identify a tile, so the same title may stand on several hubs.
    const auto same = std::find_if(tiles.begin(), tiles.end(), [&tile](const HubTile& t) {
        return t.hub == tile.hub && t.title == tile.title;
    });
    if (same != tiles.end())
        *same = tile;
    else
        tiles << tile;
    // The stable sort leaves tiles of equal rank in the order they were handed in.
    std::stable_sort(tiles.begin(), tiles.end(),
                     [](const HubTile& a, const HubTile& b) { return a.rank < b.rank; });
    // The reminder modules go to their own store, where screenFor and the reminder lists find them
    // without knowing about tiles.
    for (const ReminderModule& m : tile.reminders) ReminderModules::add(m);
}

// Reminder modules passed on by addHubTile are not touched here; ReminderModules::clear empties
// those.
void ToolScreens::clearHubTiles() {
    tileRows().clear();
}

QList<HubTile> ToolScreens::hubTiles(const QString& hub) {
    QList<HubTile> out;
    // Iterates over copies on purpose: the builder is filled in on the copy, so the stored row
    // never holds an outdated screen. A title without a registered screen gives a tile with an
    // empty builder.
    for (HubTile t : tileRows()) {
        if (t.hub != hub) continue;
        t.builder = registrations().titleScreens.value(t.title);
        out << t;
    }
    return out;
}

// Suited to be handed to setSubEntries, as it reads the current tiles and screens on each call.
QList<AracMaddesi> ToolScreens::hubTileEntries(const QString& hub) {
    QList<AracMaddesi> entries;
    for (const HubTile& t : hubTiles(hub)) entries.append({t.title, t.builder});
    return entries;
}

// Checks only whether something was registered; no screen is built and no sub-entries are fetched.
// Call it after the areas have registered and the data rows are loaded, or it reports slots that
// are merely not filled yet.
QStringList ToolScreens::unfilled() {
    const Registrations& r = registrations();
    QStringList out;
    for (const AracTanimi& t : aracTanimlari()) {
        if (!r.screens.value(t.kod)) out << t.kod;
        if (t.maddeler && !r.subEntries.value(t.kod)) out << t.kod + QStringLiteral(" (alt girdiler)");
    }
    // Gathers the titles from hub tiles and tool search rows, the two places that can justify a
    // title screen in the reverse check below.
    QSet<QString> rowTitles;
    for (const HubTile& tile : tileRows()) {
        rowTitles.insert(tile.title);
        if (!r.titleScreens.value(tile.title)) out << tile.hub + QStringLiteral(" / ") + tile.title;
    }
    for (const ToolSearchEntry& e : toolSearchEntries()) rowTitles.insert(e.title);
    // Modules that open nothing on tap need no screen and are passed over.
    for (const ReminderModule& m : moduleRows())
        if (m.opensOnTap && !r.titleScreens.value(m.rowTitle))
            out << m.prefix + QStringLiteral(" (hatırlatmanın ekranı yok: ") + m.rowTitle + QLatin1Char(')');
    // The opposite direction: a screen registered under a title that no row carries, as after a
    // misspelt or renamed title.
    for (auto it = r.titleScreens.constBegin(); it != r.titleScreens.constEnd(); ++it)
        if (!rowTitles.contains(it.key())) out << it.key() + QStringLiteral(" (satırı yok)");
    out += ToolCatalogue::errors();
    return out;
}

void ReminderModules::add(const ReminderModule& module) {
    QList<ReminderModule>& rows = moduleRows();
    // The prefix is the identity of a module. The old entry is removed and the new one appended,
    // so a replacement comes last among modules of equal rank.
    rows.removeIf([&module](const ReminderModule& m) { return m.prefix == module.prefix; });
    rows << module;
    std::stable_sort(rows.begin(), rows.end(),
                     [](const ReminderModule& a, const ReminderModule& b) { return a.rank < b.rank; });
}

void ReminderModules::clear() {
    moduleRows().clear();
}

QList<ReminderModule> ReminderModules::all() {
    // Returns a copy, so callers can iterate while modules are added or cleared.
    return moduleRows();
}

// Compares the whole prefix; to find the module of a full reminder id, use the prefix search in
// screenFor.
std::optional<ReminderModule> ReminderModules::byPrefix(const QString& prefix) {
    for (const ReminderModule& m : moduleRows())
        if (m.prefix == prefix) return m;
    return std::nullopt;
}

QWidget* ReminderModules::screenFor(const QString& id) {
    // The longest prefix wins, so one register's prefix may begin another's.
    const ReminderModule* best = nullptr;
    // With the prefixes "a-" and "a-b-", the id "a-b-7" matches both and the second is taken. A
    // tie in length cannot occur, since add keeps prefixes unique.
    for (const ReminderModule& m : moduleRows())
        if (id.startsWith(m.prefix) && (!best || m.prefix.size() > best->prefix.size())) best = &m;
    // The best match decides alone: if its reminders open nothing, no shorter prefix is tried.
    if (!best || !best->opensOnTap) return nullptr;
    // Goes through the row title, so a tap opens the same screen as the hub tile of that title.
    const ScreenBuilder build = ToolScreens::titleScreen(best->rowTitle);
    return build ? build() : nullptr;
}

QWidget* aracEkrani(const AracTanimi& tool) {
    // Calling an empty std::function throws, so the builder is tested first; the builder itself
    // may still answer nullptr.
    return tool.ekran ? tool.ekran() : nullptr;
}

QWidget* aracMaddeEkrani(const AracMaddesi& entry) {
    return entry.builder ? entry.builder() : nullptr;
}

ScreenBuilder ToolScreens::screen(const QString& kod) {
    // value returns an empty builder for an unknown kod and, unlike operator[], adds no entry to
    // the map.
    return registrations().screens.value(kod);
}

ScreenBuilder ToolScreens::titleScreen(const QString& title) {
    return registrations().titleScreens.value(title);
}

// Tells two cases apart: nullopt when nothing is registered, and an empty list when the registered
// function has no entries at the moment.
std::optional<QList<AracMaddesi>> ToolScreens::subEntries(const QString& kod) {
    const auto entries = registrations().subEntries.value(kod);
    if (!entries) return std::nullopt;
    return entries();
}

int ToolScreens::count(const QString& kod) {
    const auto count = registrations().counts.value(kod);
    // An unregistered count reads as 0, which countBadge turns into no badge.
    if (!count) return 0;
    try {
        return count();
    } catch (const std::exception&) {
        // A badge is a hint; a count that cannot be read shows none.
        return 0;
    }
}

void ToolScreens::clear() {
    // Replaces all four maps at once. Tile rows and reminder modules live in other stores and
    // stay, so their titles find screens again once the areas have registered anew.
    registrations() = Registrations();
}

}  // namespace davo
