#include "kb/tool_search.h"

#include <QRegularExpression>
#include <algorithm>

#include "utils/turkish_text.h"

namespace davo {

namespace {

constexpr int kMaxHits = 6;

struct Row {
    const char* title;
    const char* icon;
    QStringList keywords;
    AppFeature feature;
};

QList<ToolSearchEntry> buildEntries() {
    using F = AppFeature;
    const QList<Row> rows = {
        {"Hesaplamalar", "calculate", {"hesaplayıcı", "hesap", "araçlar"}, F::calculators},
        {"Yaşa Göre Büyüme (Boy, Ağırlık, VKİ)",
         "child_care",
         {"büyüme eğrisi", "persentil", "z skoru", "dsö", "who", "çocuk", "bebek", "kilo"},
         F::calculators},
        {"Baş Çevresi, Kol Çevresi (MUAC) ve Boya Göre Ağırlık",
         "straighten",
         {"muac", "baş çevresi", "kol çevresi", "büyüme"},
         F::calculators},
        {"Enteral Beslenme - Tıbbi Mama Kalori Hesaplama",
         "restaurant",
         {"mama", "kalori", "enteral", "beslenme", "espen", "mifflin", "malnütrisyon"},
         F::calculators},
        {"Yaş Hesaplama", "cake", {"yaş", "gün", "doğum tarihi"}, F::calculators},
        {"VKİ/BMI Hesabı (yetişkin)",
         "monitor_weight",
         {"vki", "bmi", "vücut kitle", "obezite", "kilo"},
         F::calculators},
        {"Alkol Hesabı", "science", {"alkol", "etanol", "seyreltme", "majistral", "derece"}, F::calculators},
        {"Albumin ile Düzeltilmiş Serum Kalsiyum Hesaplama",
         "biotech",
         {"kalsiyum", "albümin", "albumin", "düzeltilmiş"},
         F::calculators},
        {"Pediatrik doz hesaplayıcı",
         "child_care",
         {"pediatrik", "çocuk dozu", "mg/kg", "doz", "şurup"},
         F::calculators},
        {"Kreatinin Klirensi (Cockcroft-Gault) Hesaplama",
         "water_drop",
         {"kreatinin", "klirens", "crcl", "egfr", "gfr", "böbrek", "ckd-epi", "mdrd", "cockcroft"},
         F::calculators},
        {"Doz Ayarı Asistanı (böbrek / karaciğer)",
         "tune",
         {"doz ayarı", "böbrek", "karaciğer", "child-pugh", "child pugh", "renal", "hepatik"},
         F::calculators},
        {"Kredi Hesaplama",
         "account_balance",
         {"kredi", "taksit", "faiz", "kkdf", "bsmv", "banka"},
         F::calculators},
        {"Ovulasyon Hesaplama",
         "event",
         {"ovulasyon", "yumurtlama", "adet", "gebelik", "doğum tarihi"},
         F::calculators},
        {"EYS Yerleştirme Puanı (eczane açma/nakil)",
         "leaderboard",
         {"eys", "yerleştirme", "eczane açma", "nakil", "puan"},
         F::calculators},
        {"Majistral fiyat hesabı (satış fiyatı)",
         "medication_liquid",
         {"majistral", "tarife", "fiyat", "preparat"},
         F::calculators},
        {"Majistral risk değerlendirmesi (Avrupa Konseyi)",
         "warning_amber",
         {"majistral", "risk", "gmp", "gpp", "preparat", "cm/res", "avrupa konseyi"},
         F::calculators},
        {"Kıdem ve İhbar Tazminatı",
         "work_outline",
         {"kıdem", "ihbar", "tazminat", "işten çıkış", "fesih", "tavan"},
         F::calculators},
        {"Emeklilik Yaşı ve Şartları",
         "elderly",
         {"emeklilik", "emekli", "eyt", "yaşlılık aylığı", "prim günü", "bağ-kur", "ssk", "emekli sandığı"},
         F::calculators},
        {"İlaç Veritabanı",
         "medication",
         {"ilaç", "barkod", "etken madde", "eşdeğer", "sgk", "ek-4", "atc", "fiyat"},
         F::drugDb},
        {"Türk Farmakopesi (monograf adları)",
         "menu_book",
         {"farmakope", "türk farmakopesi", "monograf", "latince", "avrupa farmakopesi", "majistral", "tf"},
         F::drugDb},
        {"Etkileşim Denetleyici",
         "compare_arrows",
         {"etkileşim", "ilaç etkileşimi", "cyp", "qt", "serotonin"},
         F::interactions},
        {"Gündem: TİTCK Duyuruları",
         "campaign",
         {"titck", "duyuru", "geri çekme", "kurum"},
         F::announcements},
        {"Gündem: Oda Haberleri", "campaign", {"haber", "oda haberi", "eczacı odası", "duyuru"}, F::chambers},
        {"Gündem: Eczacılık Haberleri", "newspaper", {"haber", "basın", "rss"}, F::news},
        {"Nöbetçi Eczaneler", "nightlight", {"nöbet", "nöbetçi", "eczane"}, F::dutyPharmacy},
        {"Bölge Eczacı Odaları", "account_balance", {"oda", "eczacı odası", "bölge", "teb"}, F::chambers},
        {"Reçete Kontrol Asistanı",
         "fact_check",
         {"reçete", "kontrol", "renkli reçete", "sut", "endikasyon"},
         F::prescriptionCheck},
        {"SKT / Stok Takibi", "event_busy", {"skt", "son kullanma", "miad", "stok"}, F::expiry},
        {"Etkinlik Takvimi", "event", {"etkinlik", "kongre", "takvim", "sempozyum"}, F::events},
        {"Öneriler ve İstekler", "lightbulb_outline", {"öneri", "istek", "geri bildirim"}, F::suggestions},
        {"Pazar", "storefront", {"pazaryeri", "net maliyet", "en ucuz", "nerede en ucuz"}, F::market},
        {"Eczacı Pazaryeri",
         "store",
         {"dermokozmetik", "gıda takviyesi", "medikal malzeme", "anne bebek", "teklif", "firma",
          "nerede en ucuz"},
         F::market},
        {"Net Maliyet Hesaplayıcı",
         "price_check",
         {"mal fazlası", "mf", "iskonto", "vade", "birim maliyet", "depo koşulu", "nerede en ucuz"},
         F::market},
        {"Vazed Orivuzu / Hayatım",
         "local_pharmacy",
         {"kişisel", "işletme", "takip", "aylık özet"},
         F::personal},
        {"Vazed Orivuzu", "local_pharmacy", {"eczane", "işletme", "dükkan"}, F::personal},
        {"Benim Hayatım", "favorite_border", {"kişisel", "hayat", "özel"}, F::personal},
        {"Özel Günler ve Randevular",
         "notifications_active",
         {"hatırlatma", "hatırlat", "ajanda", "hatırlatma listem", "doğum günü", "randevu"},
         F::personal},
        {"Hatırlatmalar",
         "notifications",
         {"hatırlatma", "yaklaşan", "vadesi gelen", "bildirim"},
         F::personal},
        {"Günlük İş Listesi",
         "checklist",
         {"yapılacaklar", "görev", "soğuk zincir", "kasa", "narkotik defteri", "buzdolabı"},
         F::personal},
        {"Eczane Durumu",
         "account_balance_wallet",
         {"alacak", "borç", "yükümlülük", "nakit", "nakit akışı", "bilanço"},
         F::personal},
        {"Eczane Analizi",
         "analytics",
         {"stok", "satış", "alım", "ciro", "kâr", "karlılık", "botanik", "paket program", "devir hızı"},
         F::personal},
        {"Alışlarımda En Ucuz",
         "savings",
         {"alış", "alım", "depo", "mal fazlası", "en iyi koşul", "nerede en ucuz", "botanik"},
         F::personal},
        {"SGK Alacaklarım",
         "health_and_safety",
         {"sgk", "alacak", "fatura", "ödeme", "medula", "kesinti", "tahsilat"},
         F::personal},
        {"Çek/Senet Takibi", "receipt", {"çek", "senet", "vade", "evrak", "ödeme"}, F::personal},
        {"Masraf İşlemleri",
         "payments",
         {"masraf", "gider", "fatura", "vergi", "kira", "elektrik", "harcama"},
         F::personal},
        {"Personel", "badge", {"personel", "çalışan", "eleman", "kalfa", "maaş"}, F::personal},
        {"Personel İzin Takibi", "beach_access", {"izin", "yıllık izin", "personel", "rapor"}, F::personal},
        {"Emekliliğim", "elderly", {"emekliliğim", "emeklilik", "prim günü", "bağ-kur"}, F::personal},
        {"Depolar ve Firmalar", "local_shipping", {"depo", "ecza deposu", "firma", "tedarikçi"}, F::personal},
        {"Şifrelerim", "key", {"şifre", "parola", "medula", "its", "üts", "modem", "kasa"}, F::personal},
        {"Resmi Belgeler",
         "folder_shared",
         {"ruhsat", "ruhsatname", "isg", "dask", "belge", "evrak"},
         F::personal},
        {"Vergi/SGK Resmi Takvimi",
         "event_note",
         {"vergi", "beyanname", "bildirge", "kdv", "muhtasar", "bağkur", "takvim"},
         F::personal},
        {"Sigorta İşlemleri",
         "security",
         {"sigorta", "poliçe", "eczane sigortası", "reçete kesinti sigortası"},
         F::personal},
        {"Kira Sözleşmeleri Takibi",
         "home_work",
         {"kira", "kontrat", "sözleşme", "kira artışı"},
         F::personal},
        {"Araç Muayene ve Sigorta Takibi",
         "directions_car",
         {"araç", "araba", "muayene", "kasko", "trafik sigortası"},
         F::personal},
        {"Terazi Kalibrasyon Takibi", "scale", {"terazi", "kalibrasyon", "damga"}, F::personal},
        {"Yangın Tüpü Geçerlilik Takibi",
         "fire_extinguisher",
         {"yangın tüpü", "yangın söndürücü", "dolum"},
         F::personal},
        {"Hayat Durumu", "insights", {"net servet", "varlık", "borç", "mal varlığı"}, F::personal},
        {"Kredi Kartı Takibim",
         "credit_card",
         {"kredi kartı", "kart", "hesap kesimi", "son ödeme", "ekstre"},
         F::personal},
        {"Banka Kredi Takibim", "account_balance", {"kredi", "taksit", "borç", "banka"}, F::personal},
        {"Yatırımlarım",
         "trending_up",
         {"yatırım", "altın", "döviz", "mevduat", "taşınmaz", "hisse", "fon"},
         F::personal},
        {"Bankalarım", "account_balance", {"banka", "hesap", "iban"}, F::personal},
        {"Randevularım", "event_available", {"randevu", "görüşme", "doktor", "muayene"}, F::personal},
        {"Özel Günler", "cake", {"doğum günü", "yıl dönümü", "özel gün", "kutlama"}, F::personal},
        {"Hasta Takip Asistanı",
         "monitor_heart",
         {"hasta", "takip", "kronik", "tansiyon", "şeker", "ilaç uyumu"},
         F::patientTracking},
    };
    QList<ToolSearchEntry> out;
    out.reserve(rows.size());
    for (const Row& r : rows) {
        const QString title = QString::fromUtf8(r.title);
        out << ToolSearchEntry{title, QString::fromLatin1(r.icon), r.keywords, r.feature,
                               [title]() -> QWidget* {
                                   const ScreenBuilder b = ToolScreens::searchScreen(title);
                                   return b ? b() : nullptr;
                               }};
    }
    return out;
}

// The folded title and keywords of each entry, made once.
const QStringList& searchTexts() {
    static const QStringList texts = [] {
        QStringList t;
        for (const ToolSearchEntry& e : toolSearchEntries())
            t << foldSearch(e.title + QLatin1Char(' ') + e.keywords.join(QLatin1Char(' ')));
        return t;
    }();
    return texts;
}

}  // namespace

const QList<ToolSearchEntry>& toolSearchEntries() {
    static const QList<ToolSearchEntry> entries = buildEntries();
    return entries;
}

QList<ToolSearchEntry> searchTools(const QString& query, bool loggedIn) {
    return searchTools(query,
                       [loggedIn](AppFeature f) { return UserAccess::instance().isEnabledFor(f, loggedIn); });
}

QList<ToolSearchEntry> searchTools(const QString& query, const AccessTest& access) {
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList tokens;
    for (const QString& piece : foldSearch(query).split(blanks, Qt::SkipEmptyParts))
        if (piece.size() >= 2) tokens << piece;
    if (tokens.isEmpty()) return {};

    QList<ToolSearchEntry> hits;
    const QList<ToolSearchEntry>& entries = toolSearchEntries();
    for (qsizetype i = 0; i < entries.size() && hits.size() < kMaxHits; ++i) {
        if (!access(entries[i].feature)) continue;
        const QString& text = searchTexts()[i];
        if (std::all_of(tokens.begin(), tokens.end(), [&](const QString& t) { return text.contains(t); }))
            hits << entries[i];
    }
    return hits;
}

}  // namespace davo
