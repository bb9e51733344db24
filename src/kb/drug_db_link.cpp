/*
 * Turns a note's text into a drug-list link by checking its opening marker and then sorting the
 * remaining lines into filter or description.
 */
#include "kb/drug_db_link.h"

#include <QStringList>

#include "kb/note_format.h"

namespace davo {

std::optional<DrugDbLink> parseDrugDbLink(const std::optional<QString>& noteText) {
    if (!noteText || !noteText->startsWith(kDrugListMarker)) return std::nullopt;
    DrugDbLink link;
    QStringList description;
    const QStringList lines = noteText->split(QLatin1Char('\n'));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QString line = lines[i].trimmed();
        if (line.isEmpty()) continue;
        if (line.startsWith(QLatin1String("recete="))) {
            const QString type = line.mid(7).trimmed();
            // "recete=A" followed by a bare "recete=" keeps A.
            if (!type.isEmpty()) link.prescriptionType = type;
            continue;
        }
        description << line;
    }
    link.description = description.join(QLatin1Char('\n'));
    return link;
}

}  // namespace davo
