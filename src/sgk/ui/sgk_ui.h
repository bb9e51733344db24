#pragma once

namespace davo {

// The SGK receivables screens: the tool search's "SGK Alacaklarım", the module key
// "sgk-receivables" for the screens that open it, the import screen and the stand-in of the portal import.
void registerSgkUi();

}  // namespace davo
