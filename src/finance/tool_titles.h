#pragma once

// The titles of this area's rows in its catalogue file (tools.json) that no other area names:
// the screens they open carry them, and the registration hands those screens in by them.
namespace davo::tool_titles {

inline constexpr char kLifePosition[] = "Hayat Durumu";
inline constexpr char kCreditCards[] = "Kredi Kartı Takibim";
inline constexpr char kBankLoans[] = "Banka Kredi Takibim";
inline constexpr char kInvestments[] = "Yatırımlarım";
inline constexpr char kBanks[] = "Bankalarım";

}  // namespace davo::tool_titles
