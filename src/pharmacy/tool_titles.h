#pragma once

// The titles of this area's rows in its catalogue file (tools.json) that no other area names:
// the screens they open carry them, and the registration hands those screens in by them.
namespace davo::tool_titles {

inline constexpr char kMarketplace[] = "Eczacı Pazaryeri";
inline constexpr char kNetCost[] = "Net Maliyet Hesaplayıcı";
inline constexpr char kDailyTasks[] = "Günlük İş Listesi";
inline constexpr char kPharmacyAnalysis[] = "Eczane Analizi";
inline constexpr char kCheapestPurchases[] = "Alışlarımda En Ucuz";
inline constexpr char kPasswords[] = "Şifrelerim";

}  // namespace davo::tool_titles
