#pragma once

// The names that more than one area knows tools by: a tool's code on the home screen and in the
// side menu ("HESAPLAMALAR"), and the titles of catalogue rows ("Eczane Durumu") that another area
// opens or shows besides the one that owns the row. A title only its own area names is kept in
// that area's tool_titles.h.
namespace davo::tool_keys {

// Tool codes.
inline constexpr char kDrugDatabaseCode[] = "İLAÇ VERİTABANI";
inline constexpr char kInteractionCheckerCode[] = "ETKİLEŞİM DENETLEYİCİ";
inline constexpr char kPrescriptionCheckCode[] = "REÇETE KONTROL ASİSTANI";
inline constexpr char kCalculatorsCode[] = "HESAPLAMALAR";
inline constexpr char kAgendaCode[] = "GÜNDEM";
inline constexpr char kDutyPharmaciesCode[] = "NÖBETÇİ ECZANELER";
inline constexpr char kChambersCode[] = "BÖLGE ECZACI ODALARI";
inline constexpr char kEventsCode[] = "ETKİNLİK TAKVİMİ";
inline constexpr char kPersonalCode[] = "VAZED ORIVUZU / HAYATIM";
inline constexpr char kPharmacyHubCode[] = "VAZED ORIVUZU";
inline constexpr char kMyLifeCode[] = "BENİM HAYATIM";
inline constexpr char kSpecialDaysAndAppointmentsCode[] = "ÖZEL GÜNLER VE RANDEVULAR";
inline constexpr char kExpiryCode[] = "SKT / STOK TAKİBİ";
inline constexpr char kPatientTrackingCode[] = "HASTA TAKİP ASİSTANI";
inline constexpr char kMarketCode[] = "PAZAR";
inline constexpr char kSuggestionsCode[] = "ÖNERİLER VE İSTEKLER";

// Tool-search titles.
inline constexpr char kCalculators[] = "Hesaplamalar";
inline constexpr char kDrugDatabase[] = "İlaç Veritabanı";
inline constexpr char kInteractionChecker[] = "Etkileşim Denetleyici";
inline constexpr char kDutyPharmacies[] = "Nöbetçi Eczaneler";
inline constexpr char kChambers[] = "Bölge Eczacı Odaları";
inline constexpr char kPrescriptionCheck[] = "Reçete Kontrol Asistanı";
inline constexpr char kExpiry[] = "SKT / Stok Takibi";
inline constexpr char kEvents[] = "Etkinlik Takvimi";
inline constexpr char kSuggestions[] = "Öneriler ve İstekler";
inline constexpr char kMarket[] = "Pazar";
inline constexpr char kPersonal[] = "Vazed Orivuzu / Hayatım";
inline constexpr char kPharmacyHub[] = "Vazed Orivuzu";
inline constexpr char kMyLife[] = "Benim Hayatım";
inline constexpr char kSpecialDaysAndAppointments[] = "Özel Günler ve Randevular";
inline constexpr char kReminders[] = "Hatırlatmalar";
inline constexpr char kPharmacyPosition[] = "Eczane Durumu";
inline constexpr char kChequeTracking[] = "Çek/Senet Takibi";
inline constexpr char kPatientTracking[] = "Hasta Takip Asistanı";

}  // namespace davo::tool_keys
