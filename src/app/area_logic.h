#pragma once

namespace davo {

// Hands every area's sources and hooks to the lower areas that read them (reminder sources, the
// expiry summary, the pharmacy's business position). Start-up calls it before anything reads
// them; calling it again changes nothing.
void registerAllAreaLogic();

}  // namespace davo
