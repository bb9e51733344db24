#pragma once

// The titles of this area's rows in its catalogue file (tools.json) that no other area names:
// the screens they open carry them, and the registration hands those screens in by them.
namespace davo::tool_titles {

inline constexpr char kExpenses[] = "Masraf İşlemleri";
inline constexpr char kStaff[] = "Personel";
inline constexpr char kStaffLeave[] = "Personel İzin Takibi";
inline constexpr char kSuppliers[] = "Depolar ve Firmalar";
inline constexpr char kOfficialDocuments[] = "Resmi Belgeler";
inline constexpr char kTaxCalendar[] = "Vergi/SGK Resmi Takvimi";
inline constexpr char kInsurance[] = "Sigorta İşlemleri";
inline constexpr char kLeaseContracts[] = "Kira Sözleşmeleri Takibi";
inline constexpr char kVehicles[] = "Araç Muayene ve Sigorta Takibi";
inline constexpr char kScaleCalibration[] = "Terazi Kalibrasyon Takibi";
inline constexpr char kFireExtinguishers[] = "Yangın Tüpü Geçerlilik Takibi";

}  // namespace davo::tool_titles
