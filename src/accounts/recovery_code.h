#pragma once

#include <QString>

namespace davo {

// Recovery codes: 16 symbols of an alphabet without I, L, O, 0 and 1, shown once as four groups
// of four joined by "-" and stored only as a hash of their normalised form.

inline constexpr char kRecoveryAlphabet[] = "ABCDEFGHJKMNPQRSTUVWXYZ23456789";

QString generateRecoveryCode();
// Upper-cases the typed text and keeps only A-Z and 0-9.
QString normalizeRecoveryCode(const QString& typed);

}  // namespace davo
