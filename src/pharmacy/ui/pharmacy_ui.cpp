#include "pharmacy/ui/pharmacy_ui.h"

#include "kb/arac_tanimi.h"
#include "pharmacy/ui/pharmacy_tasks_screen.h"

namespace davo {

void registerPharmacyUi() {
    ToolScreens::setSearchScreen(QStringLiteral("Günlük İş Listesi"), [] { return new PharmacyTasksScreen; });
}

}  // namespace davo
