#pragma once

namespace davo {

// The WHO weight-for-age references built into the program, (L, M, S) rows one after another:
// months 0-60 (row r is month r) and months 61-120 (row r is month r + 61).
extern const double kWfaBoys0to60[61 * 3];
extern const double kWfaGirls0to60[61 * 3];
extern const double kWfaBoys61to120[60 * 3];
extern const double kWfaGirls61to120[60 * 3];

}  // namespace davo
