#pragma once

// The titles of this area's rows in its catalogue file (tools.json) that no other area names:
// the screens they open carry them, and the registration hands those screens in by them.
namespace davo::tool_titles {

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
inline constexpr char kMyRetirement[] = "Emekliliğim";

}  // namespace davo::tool_titles
