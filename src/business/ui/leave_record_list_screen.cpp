#include "business/ui/leave_record_list_screen.h"

#include "business/ui/register_stand_in.h"

namespace davo {

LeaveRecordListScreen::LeaveRecordListScreen(QWidget* parent) : QWidget(parent) {
    fillWithRegisterStandIn(this, QStringLiteral("Personel İzin Takibi"));
}

}  // namespace davo
