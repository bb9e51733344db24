#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "clinical/drug_context.h"

namespace davo {

struct PaidDrug;

enum class CheckState { ok, warn, info };

// One point of a drug's prescription checklist.
struct CheckItem {
    QString id;  // "ek4a", "erx", "color", "sgk", "rx-lists", "offlabel", "sut", "interaction", "pregnancy"
    QString title;
    QString detail;
    CheckState state = CheckState::info;
    QList<DrugHit> sources;  // the notes a knowledge-base item rests on, at most five

    bool operator==(const CheckItem& other) const {
        return id == other.id && title == other.title && detail == other.detail && state == other.state;
    }
};

// The colours a prescription can have; the first is the plain one.
const QStringList& prescriptionColours();
// "Kırmızı", "Yeşil", "Mor" and "Turuncu", compared exactly.
bool isColouredPrescription(const QString& colour);

// The checklist of one drug on a prescription of the chosen colour: five items always (ek4a, erx,
// color, sgk, interaction) and one for each of the sections "rx", "offlabel", "sut", "pregnancy"
// that the drug's context has. Never fails; a value the record lacks has its own text.
QList<CheckItem> buildPrescriptionChecklist(const PaidDrug& drug, const DrugContext& context,
                                            const QString& colour);

// One point the pharmacist confirms by hand for the whole prescription.
struct ManualCheck {
    QString id;
    QString text;
};
// The six points, in their order.
const QList<ManualCheck>& manualChecks();

// What the checklists, the interactions between the drugs and the manual points add up to.
struct PrescriptionTally {
    int warnings = 0;
    int fine = 0;
    int information = 0;
    int drugs = 0;
    int crossInteractions = 0;
    int serious = 0;  // interactions between the drugs of severity X or D
    int ticked = 0;   // manual points ticked
};
// The summary line of the prescription check: "2 uyarı · 7 uygun · 1 bilgi · ilaçlar arası 1
// etkileşim (1 ciddi) · elle işaretlenecek 6 / 6"; the part between drugs only with two or more.
QString prescriptionSummaryLine(const PrescriptionTally& tally);

}  // namespace davo
