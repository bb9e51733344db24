/*
 * Builds a fixed table of tools once and answers text queries against it. Each table row becomes
 * an entry that carries its title, icon, keywords, feature and a function that opens its screen on
 * demand. A second list holds the folded search text of each entry under the same index, so the
 * search loop reads both lists side by side. A query is folded the same way, cut into words, and
 * compared only with entries whose feature passes the caller's access test. Hits come back in
 * table order, with no ranking.
 */
#include "kb/tool_search.h"

#include <QRegularExpression>
#include <algorithm>

#include "kb/tool_keys.h"
#include "utils/turkish_text.h"

namespace davo {

namespace {

// The cap counts accepted hits only: entries refused by the access test or not matching use up no
// place. Since hits follow table order, a broad query loses the matches that stand lowest in the
// table.
constexpr int kMaxHits = 6;

// Compact form of a table line. buildEntries turns it into a ToolSearchEntry and adds the function
// that opens the screen, so a row holds data only.
struct Row {
    // Decoded as UTF-8. It serves twice: as the title of the entry and as the key by which
    // ToolScreens finds the screen, so the two must stay the same text.
    const char* title;
    // Decoded as Latin-1, which suits the plain ASCII icon names used here; letters outside
    // Latin-1 would come out garbled.
    const char* icon;
    // Extra words that find the tool besides its title. They are written naturally, with Turkish
    // letters and spaces, because folding happens later in searchTexts.
    QStringList keywords;
    // Decides who may find the row: searchTools passes it to the access test. Many rows share one
    // feature, so a refused feature hides all of its rows together.
    AppFeature feature;
};

// Called once, from the static in toolSearchEntries, so the table is not rebuilt for each search.
QList<ToolSearchEntry> buildEntries() {
    using F = AppFeature;
    // Row order is also result order, so moving a row can change which hits survive the cap. A
    // keyword may stand in several rows: "majistral" is in four of them, and a search for it can
    // return all four.
    const QList<Row> rows = {
        {tool_keys::kCalculators, "calculate", {"hesaplayıcı", "hesap", "araçlar"}, F::calculators},
        {tool_keys::kGrowthForAge,
         "child_care",
         {"büyüme eğrisi", "persentil", "z skoru", "dsö", "who", "çocuk", "bebek", "kilo"},
         F::calculators},
        {tool_keys::kHeadArmWeightForHeight,
         "straighten",
         {"muac", "baş çevresi", "kol çevresi", "büyüme"},
         F::calculators},
        {tool_keys::kEnteralFeeding,
         "restaurant",
         {"mama", "kalori", "enteral", "beslenme", "espen", "mifflin", "malnütrisyon"},
         F::calculators},
        {tool_keys::kAgeCalculation, "cake", {"yaş", "gün", "doğum tarihi"}, F::calculators},
        {tool_keys::kAdultBmi,
         "monitor_weight",
         {"vki", "bmi", "vücut kitle", "obezite", "kilo"},
         F::calculators},
        {tool_keys::kAlcoholDilution,
         "science",
         {"alkol", "etanol", "seyreltme", "majistral", "derece"},
         F::calculators},
        {tool_keys::kCorrectedCalcium,
         "biotech",
         {"kalsiyum", "albümin", "albumin", "düzeltilmiş"},
         F::calculators},
        {tool_keys::kPaediatricDose,
         "child_care",
         {"pediatrik", "çocuk dozu", "mg/kg", "doz", "şurup"},
         F::calculators},
        {tool_keys::kCreatinineClearance,
         "water_drop",
         {"kreatinin", "klirens", "crcl", "egfr", "gfr", "böbrek", "ckd-epi", "mdrd", "cockcroft"},
         F::calculators},
        {tool_keys::kDoseAdjustment,
         "tune",
         {"doz ayarı", "böbrek", "karaciğer", "child-pugh", "child pugh", "renal", "hepatik"},
         F::calculators},
        {tool_keys::kLoanCalculation,
         "account_balance",
         {"kredi", "taksit", "faiz", "kkdf", "bsmv", "banka"},
         F::calculators},
        {tool_keys::kOvulation,
         "event",
         {"ovulasyon", "yumurtlama", "adet", "gebelik", "doğum tarihi"},
         F::calculators},
        {tool_keys::kEysPlacementScore,
         "leaderboard",
         {"eys", "yerleştirme", "eczane açma", "nakil", "puan"},
         F::calculators},
        {tool_keys::kMagistralPrice,
         "medication_liquid",
         {"majistral", "tarife", "fiyat", "preparat"},
         F::calculators},
        {tool_keys::kMagistralRisk,
         "warning_amber",
         {"majistral", "risk", "gmp", "gpp", "preparat", "cm/res", "avrupa konseyi"},
         F::calculators},
        {tool_keys::kSeverancePay,
         "work_outline",
         {"kıdem", "ihbar", "tazminat", "işten çıkış", "fesih", "tavan"},
         F::calculators},
        {tool_keys::kRetirementAge,
         "elderly",
         {"emeklilik", "emekli", "eyt", "yaşlılık aylığı", "prim günü", "bağ-kur", "ssk", "emekli sandığı"},
         F::calculators},
        {tool_keys::kDrugDatabase,
         "medication",
         {"ilaç", "barkod", "etken madde", "eşdeğer", "sgk", "ek-4", "atc", "fiyat"},
         F::drugDb},
        {tool_keys::kTurkishPharmacopoeia,
         "menu_book",
         {"farmakope", "türk farmakopesi", "monograf", "latince", "avrupa farmakopesi", "majistral", "tf"},
         F::drugDb},
        {tool_keys::kInteractionChecker,
         "compare_arrows",
         {"etkileşim", "ilaç etkileşimi", "cyp", "qt", "serotonin"},
         F::interactions},
        {tool_keys::kAgendaTitck, "campaign", {"titck", "duyuru", "geri çekme", "kurum"}, F::announcements},
        {tool_keys::kAgendaChamberNews,
         "campaign",
         {"haber", "oda haberi", "eczacı odası", "duyuru"},
         F::chambers},
        {tool_keys::kAgendaPharmacyNews, "newspaper", {"haber", "basın", "rss"}, F::news},
        {tool_keys::kDutyPharmacies, "nightlight", {"nöbet", "nöbetçi", "eczane"}, F::dutyPharmacy},
        {tool_keys::kChambers, "account_balance", {"oda", "eczacı odası", "bölge", "teb"}, F::chambers},
        {tool_keys::kPrescriptionCheck,
         "fact_check",
         {"reçete", "kontrol", "renkli reçete", "sut", "endikasyon"},
         F::prescriptionCheck},
        {tool_keys::kExpiry, "event_busy", {"skt", "son kullanma", "miad", "stok"}, F::expiry},
        {tool_keys::kEvents, "event", {"etkinlik", "kongre", "takvim", "sempozyum"}, F::events},
        {tool_keys::kSuggestions, "lightbulb_outline", {"öneri", "istek", "geri bildirim"}, F::suggestions},
        {tool_keys::kMarket,
         "storefront",
         {"pazaryeri", "net maliyet", "en ucuz", "nerede en ucuz"},
         F::market},
        {tool_keys::kMarketplace,
         "store",
         {"dermokozmetik", "gıda takviyesi", "medikal malzeme", "anne bebek", "teklif", "firma",
          "nerede en ucuz"},
         F::market},
        {tool_keys::kNetCost,
         "price_check",
         {"mal fazlası", "mf", "iskonto", "vade", "birim maliyet", "depo koşulu", "nerede en ucuz"},
         F::market},
        {tool_keys::kPersonal, "local_pharmacy", {"kişisel", "işletme", "takip", "aylık özet"}, F::personal},
        {tool_keys::kPharmacyHub, "local_pharmacy", {"eczane", "işletme", "dükkan"}, F::personal},
        {tool_keys::kMyLife, "favorite_border", {"kişisel", "hayat", "özel"}, F::personal},
        {tool_keys::kSpecialDaysAndAppointments,
         "notifications_active",
         {"hatırlatma", "hatırlat", "ajanda", "hatırlatma listem", "doğum günü", "randevu"},
         F::personal},
        {tool_keys::kReminders,
         "notifications",
         {"hatırlatma", "yaklaşan", "vadesi gelen", "bildirim"},
         F::personal},
        {tool_keys::kDailyTasks,
         "checklist",
         {"yapılacaklar", "görev", "soğuk zincir", "kasa", "narkotik defteri", "buzdolabı"},
         F::personal},
        {tool_keys::kPharmacyPosition,
         "account_balance_wallet",
         {"alacak", "borç", "yükümlülük", "nakit", "nakit akışı", "bilanço"},
         F::personal},
        {tool_keys::kPharmacyAnalysis,
         "analytics",
         {"stok", "satış", "alım", "ciro", "kâr", "karlılık", "botanik", "paket program", "devir hızı"},
         F::personal},
        {tool_keys::kCheapestPurchases,
         "savings",
         {"alış", "alım", "depo", "mal fazlası", "en iyi koşul", "nerede en ucuz", "botanik"},
         F::personal},
        {tool_keys::kSgkReceivables,
         "health_and_safety",
         {"sgk", "alacak", "fatura", "ödeme", "medula", "kesinti", "tahsilat"},
         F::personal},
        {tool_keys::kChequeTracking, "receipt", {"çek", "senet", "vade", "evrak", "ödeme"}, F::personal},
        {tool_keys::kExpenses,
         "payments",
         {"masraf", "gider", "fatura", "vergi", "kira", "elektrik", "harcama"},
         F::personal},
        {tool_keys::kStaff, "badge", {"personel", "çalışan", "eleman", "kalfa", "maaş"}, F::personal},
        {tool_keys::kStaffLeave, "beach_access", {"izin", "yıllık izin", "personel", "rapor"}, F::personal},
        {tool_keys::kMyRetirement,
         "elderly",
         {"emekliliğim", "emeklilik", "prim günü", "bağ-kur"},
         F::personal},
        {tool_keys::kSuppliers, "local_shipping", {"depo", "ecza deposu", "firma", "tedarikçi"}, F::personal},
        {tool_keys::kPasswords,
         "key",
         {"şifre", "parola", "medula", "its", "üts", "modem", "kasa"},
         F::personal},
        {tool_keys::kOfficialDocuments,
         "folder_shared",
         {"ruhsat", "ruhsatname", "isg", "dask", "belge", "evrak"},
         F::personal},
        {tool_keys::kTaxCalendar,
         "event_note",
         {"vergi", "beyanname", "bildirge", "kdv", "muhtasar", "bağkur", "takvim"},
         F::personal},
        {tool_keys::kInsurance,
         "security",
         {"sigorta", "poliçe", "eczane sigortası", "reçete kesinti sigortası"},
         F::personal},
        {tool_keys::kLeaseContracts,
         "home_work",
         {"kira", "kontrat", "sözleşme", "kira artışı"},
         F::personal},
        {tool_keys::kVehicles,
         "directions_car",
         {"araç", "araba", "muayene", "kasko", "trafik sigortası"},
         F::personal},
        {tool_keys::kScaleCalibration, "scale", {"terazi", "kalibrasyon", "damga"}, F::personal},
        {tool_keys::kFireExtinguishers,
         "fire_extinguisher",
         {"yangın tüpü", "yangın söndürücü", "dolum"},
         F::personal},
        {tool_keys::kLifePosition, "insights", {"net servet", "varlık", "borç", "mal varlığı"}, F::personal},
        {tool_keys::kCreditCards,
         "credit_card",
         {"kredi kartı", "kart", "hesap kesimi", "son ödeme", "ekstre"},
         F::personal},
        {tool_keys::kBankLoans, "account_balance", {"kredi", "taksit", "borç", "banka"}, F::personal},
        {tool_keys::kInvestments,
         "trending_up",
         {"yatırım", "altın", "döviz", "mevduat", "taşınmaz", "hisse", "fon"},
         F::personal},
        {tool_keys::kBanks, "account_balance", {"banka", "hesap", "iban"}, F::personal},
        {tool_keys::kAppointments,
         "event_available",
         {"randevu", "görüşme", "doktor", "muayene"},
         F::personal},
        {tool_keys::kSpecialDays, "cake", {"doğum günü", "yıl dönümü", "özel gün", "kutlama"}, F::personal},
        {tool_keys::kPatientTracking,
         "monitor_heart",
         {"hasta", "takip", "kronik", "tansiyon", "şeker", "ilaç uyumu"},
         F::patientTracking},
    };
    QList<ToolSearchEntry> out;
    out.reserve(rows.size());
    for (const Row& r : rows) {
        // A copy of its own, captured by value in the function below, which stays in the static
        // table long after this loop and its rows are gone.
        const QString title = QString::fromUtf8(r.title);
        out << ToolSearchEntry{title, QString::fromLatin1(r.icon), r.keywords, r.feature,
                               [title]() -> QWidget* {
                                   // The screen is looked up each time the entry is opened, not
                                   // while the table is built, so building the table creates no
                                   // widgets.
                                   const ScreenBuilder b = ToolScreens::searchScreen(title);
                                   // With no builder for this title the result is null, so whoever
                                   // opens an entry must be ready for that.
                                   return b ? b() : nullptr;
                               }};
    }
    return out;
}

// The folded title and keywords of each entry, made once.
const QStringList& searchTexts() {
    // Position i here belongs to entry i of toolSearchEntries, and searchTools relies on it.
    // Walking that list from start to end, with one text added per entry, keeps the two in step;
    // skipping or sorting here would pair texts with the wrong tools.
    static const QStringList texts = [] {
        QStringList t;
        // This call also builds the entries if nothing has asked for them yet, so the two statics
        // cannot be set up in the wrong order.
        for (const ToolSearchEntry& e : toolSearchEntries())
            t << foldSearch(e.title + QLatin1Char(' ') + e.keywords.join(QLatin1Char(' ')));
        return t;
    }();
    return texts;
}

}  // namespace

// The reference stays valid until the statics are destroyed at program exit, and the list is
// const, so callers can read it without copying.
const QList<ToolSearchEntry>& toolSearchEntries() {
    // Built on the first call; C++ makes other threads that arrive meanwhile wait until it is
    // complete.
    static const QList<ToolSearchEntry> entries = buildEntries();
    return entries;
}

// Wraps the current user's rights in an access test and leaves the search to the other overload.
QList<ToolSearchEntry> searchTools(const QString& query, bool loggedIn) {
    // Rights are asked for during each search and never stored with the entries, so a login or a
    // changed right counts from the next search on.
    return searchTools(query,
                       [loggedIn](AppFeature f) { return UserAccess::instance().isEnabledFor(f, loggedIn); });
}

// An entry matches when each word of the query occurs somewhere in its folded text, in any order
// and also inside longer words. For example, "böbrek doz" finds the kDoseAdjustment row, with
// "böbrek" from one keyword and "doz" from "doz ayarı".
QList<ToolSearchEntry> searchTools(const QString& query, const AccessTest& access) {
    // Static, so the pattern is compiled once and not for each search.
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList tokens;
    // Pieces of one character are dropped, since as substrings they would match nearly everything.
    // The length is taken after folding. "a mg" therefore searches for "mg" alone.
    for (const QString& piece : foldSearch(query).split(blanks, Qt::SkipEmptyParts))
        if (piece.size() >= 2) tokens << piece;
    // Needed because std::all_of is true for an empty range: without this return, a blank or
    // one-letter query would list the first allowed tools as hits.
    if (tokens.isEmpty()) return {};

    QList<ToolSearchEntry> hits;
    const QList<ToolSearchEntry>& entries = toolSearchEntries();
    // Runs by index, not by iterator, because the same i picks the folded text below. It stops as
    // soon as the cap is reached.
    for (qsizetype i = 0; i < entries.size() && hits.size() < kMaxHits; ++i) {
        // Tested before the text, so a refused tool neither shows up nor takes a place from an
        // allowed one.
        if (!access(entries[i].feature)) continue;
        const QString& text = searchTexts()[i];
        // Words are looked for separately, so a keyword such as "child pugh" is also found by
        // "pugh child". The blank that joins keywords in the text keeps a word from matching
        // across the end of one and the start of the next.
        if (std::all_of(tokens.begin(), tokens.end(), [&](const QString& t) { return text.contains(t); }))
            hits << entries[i];
    }
    return hits;
}

}  // namespace davo
