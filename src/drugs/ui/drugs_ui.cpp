#include "drugs/ui/drugs_ui.h"

#include "drugs/ui/turk_farmakopesi_screen.h"
#include "kb/arac_tanimi.h"

namespace davo {

void registerDrugsUi() {
    ToolScreens::setSearchScreen(QStringLiteral("Türk Farmakopesi (monograf adları)"),
                                 [] { return new TurkFarmakopesiScreen; });
}

}  // namespace davo
