#pragma once

namespace davo {

// The SGK receivables screens: the tool search's "SGK Alacaklarım", the module key
// "sgk-receivables" for the screens that open it, and the stand-ins of the import screens.
void registerSgkUi();

}  // namespace davo
