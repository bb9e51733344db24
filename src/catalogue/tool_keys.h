#pragma once

// The names tools are known by, in one place: a tool's code on the home screen and in the side
// menu ("HESAPLAMALAR"), and the titles the tool search lists and opens screens by
// ("Kredi Hesaplama"), which are also the titles those screens carry.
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
inline constexpr char kGrowthForAge[] = "Yaşa Göre Büyüme (Boy, Ağırlık, VKİ)";
inline constexpr char kHeadArmWeightForHeight[] = "Baş Çevresi, Kol Çevresi (MUAC) ve Boya Göre Ağırlık";
inline constexpr char kEnteralFeeding[] = "Enteral Beslenme - Tıbbi Mama Kalori Hesaplama";
inline constexpr char kAgeCalculation[] = "Yaş Hesaplama";
inline constexpr char kAdultBmi[] = "VKİ/BMI Hesabı (yetişkin)";
inline constexpr char kAlcoholDilution[] = "Alkol Hesabı";
inline constexpr char kCorrectedCalcium[] = "Albumin ile Düzeltilmiş Serum Kalsiyum Hesaplama";
inline constexpr char kPaediatricDose[] = "Pediatrik doz hesaplayıcı";
inline constexpr char kCreatinineClearance[] = "Kreatinin Klirensi (Cockcroft-Gault) Hesaplama";
inline constexpr char kDoseAdjustment[] = "Doz Ayarı Asistanı (böbrek / karaciğer)";
inline constexpr char kLoanCalculation[] = "Kredi Hesaplama";
inline constexpr char kOvulation[] = "Ovulasyon Hesaplama";
inline constexpr char kEysPlacementScore[] = "EYS Yerleştirme Puanı (eczane açma/nakil)";
inline constexpr char kMagistralPrice[] = "Majistral fiyat hesabı (satış fiyatı)";
inline constexpr char kMagistralRisk[] = "Majistral risk değerlendirmesi (Avrupa Konseyi)";
inline constexpr char kSeverancePay[] = "Kıdem ve İhbar Tazminatı";
inline constexpr char kRetirementAge[] = "Emeklilik Yaşı ve Şartları";
inline constexpr char kDrugDatabase[] = "İlaç Veritabanı";
inline constexpr char kTurkishPharmacopoeia[] = "Türk Farmakopesi (monograf adları)";
inline constexpr char kInteractionChecker[] = "Etkileşim Denetleyici";
inline constexpr char kAgendaTitck[] = "Gündem: TİTCK Duyuruları";
inline constexpr char kAgendaChamberNews[] = "Gündem: Oda Haberleri";
inline constexpr char kAgendaPharmacyNews[] = "Gündem: Eczacılık Haberleri";
inline constexpr char kDutyPharmacies[] = "Nöbetçi Eczaneler";
inline constexpr char kChambers[] = "Bölge Eczacı Odaları";
inline constexpr char kPrescriptionCheck[] = "Reçete Kontrol Asistanı";
inline constexpr char kExpiry[] = "SKT / Stok Takibi";
inline constexpr char kEvents[] = "Etkinlik Takvimi";
inline constexpr char kSuggestions[] = "Öneriler ve İstekler";
inline constexpr char kMarket[] = "Pazar";
inline constexpr char kMarketplace[] = "Eczacı Pazaryeri";
inline constexpr char kNetCost[] = "Net Maliyet Hesaplayıcı";
inline constexpr char kPersonal[] = "Vazed Orivuzu / Hayatım";
inline constexpr char kPharmacyHub[] = "Vazed Orivuzu";
inline constexpr char kMyLife[] = "Benim Hayatım";
inline constexpr char kSpecialDaysAndAppointments[] = "Özel Günler ve Randevular";
inline constexpr char kReminders[] = "Hatırlatmalar";
inline constexpr char kDailyTasks[] = "Günlük İş Listesi";
inline constexpr char kPharmacyPosition[] = "Eczane Durumu";
inline constexpr char kPharmacyAnalysis[] = "Eczane Analizi";
inline constexpr char kCheapestPurchases[] = "Alışlarımda En Ucuz";
inline constexpr char kSgkReceivables[] = "SGK Alacaklarım";
inline constexpr char kChequeTracking[] = "Çek/Senet Takibi";
inline constexpr char kExpenses[] = "Masraf İşlemleri";
inline constexpr char kStaff[] = "Personel";
inline constexpr char kStaffLeave[] = "Personel İzin Takibi";
inline constexpr char kMyRetirement[] = "Emekliliğim";
inline constexpr char kSuppliers[] = "Depolar ve Firmalar";
inline constexpr char kPasswords[] = "Şifrelerim";
inline constexpr char kOfficialDocuments[] = "Resmi Belgeler";
inline constexpr char kTaxCalendar[] = "Vergi/SGK Resmi Takvimi";
inline constexpr char kInsurance[] = "Sigorta İşlemleri";
inline constexpr char kLeaseContracts[] = "Kira Sözleşmeleri Takibi";
inline constexpr char kVehicles[] = "Araç Muayene ve Sigorta Takibi";
inline constexpr char kScaleCalibration[] = "Terazi Kalibrasyon Takibi";
inline constexpr char kFireExtinguishers[] = "Yangın Tüpü Geçerlilik Takibi";
inline constexpr char kLifePosition[] = "Hayat Durumu";
inline constexpr char kCreditCards[] = "Kredi Kartı Takibim";
inline constexpr char kBankLoans[] = "Banka Kredi Takibim";
inline constexpr char kInvestments[] = "Yatırımlarım";
inline constexpr char kBanks[] = "Bankalarım";
inline constexpr char kAppointments[] = "Randevularım";
inline constexpr char kSpecialDays[] = "Özel Günler";
inline constexpr char kPatientTracking[] = "Hasta Takip Asistanı";

}  // namespace davo::tool_keys
