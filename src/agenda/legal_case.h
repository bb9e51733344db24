#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "kb/note_format.h"

namespace davo {

// A court decision kept as a labelled-field note. Until the case collection reads its fields,
// a decision is recognised by its two telling fields and keeps all fields as written.
struct LegalCase {
    QList<LabelledField> fields;

    // A labelled-field note holding "Dava Türü" and "Mahkeme / Yargı Mercii"; none otherwise.
    static std::optional<LegalCase> tryParse(const QString& noteText);
};

}  // namespace davo
