#include "agenda/legal_case.h"

namespace davo {

std::optional<LegalCase> LegalCase::tryParse(const QString& noteText) {
    if (noteKindOf(noteText) != NoteKind::labelled) return std::nullopt;
    const QList<LabelledField> fields = parseLabelledFields(noteText);
    bool kind = false;
    bool court = false;
    for (const LabelledField& f : fields) {
        const QString label = f.label.trimmed();
        kind = kind || label == QStringLiteral("Dava Türü");
        court = court || label == QStringLiteral("Mahkeme / Yargı Mercii");
    }
    if (!kind || !court) return std::nullopt;
    return LegalCase{fields};
}

}  // namespace davo
