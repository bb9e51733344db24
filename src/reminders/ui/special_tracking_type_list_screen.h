#pragma once

#include "reminders/special_tracking_type_repository.h"
#include "ui/kit/named_type_list_screen.h"

namespace davo {

// The tracking types of special days, to pick one (or add one, which is picked at once). Its
// only opener, the special-day form, opens it in pick mode, so types are never renamed or
// deleted from here.
class SpecialTrackingTypeListScreen : public NamedTypeListScreen<SpecialTrackingType> {
public:
    explicit SpecialTrackingTypeListScreen(bool pickMode = true, QWidget* parent = nullptr);
};

}  // namespace davo
