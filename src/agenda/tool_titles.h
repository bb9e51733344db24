#pragma once

// The titles of this area's rows in its catalogue file (tools.json) that no other area names:
// the screens they open carry them, and the registration hands those screens in by them.
namespace davo::tool_titles {

inline constexpr char kAgendaTitck[] = "Gündem: TİTCK Duyuruları";
inline constexpr char kAgendaChamberNews[] = "Gündem: Oda Haberleri";
inline constexpr char kAgendaPharmacyNews[] = "Gündem: Eczacılık Haberleri";

}  // namespace davo::tool_titles
