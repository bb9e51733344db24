#pragma once

#include <QString>

#include "core/personal_boxes.h"

namespace davo {

// The one-line state of personal-data encryption shown in the settings.
struct EncryptionStatus {
    bool locked = false;  // closed green lock, else open orange one
    QString text;
};
EncryptionStatus encryptionStatus(const PersonalBoxesReport& report);

}  // namespace davo
