#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "calculators/creatinine_clearance.h"
#include "kb/content_item.h"

namespace davo {

// Kidney and liver function for the dose adjustment assistant, and the sentences about renal or
// hepatic dosing that the knowledge base's own notes hold for a drug. The assistant recommends
// no dose.

enum class Ascites { none, mild, moderateSevere };
enum class Encephalopathy { none, grade12, grade34 };

struct ChildPughResult {
    int score = 5;  // 5 to 15
    QString grade;  // "A", "B" or "C"
};

// Any numbers; never fails.
ChildPughResult childPugh(double bilirubinMgDl, double albuminGdl, double inr, Ascites ascites,
                          Encephalopathy encephalopathy);

// KDIGO GFR category of an eGFR (mL/min/1.73 m²), judged on the unrounded value.
struct CkdStage {
    QString code;  // "G1" … "G5"
    QString label;
};
CkdStage ckdStage(double egfr);

struct OrganNoteHit {
    ContentItem item;
    QStringList sentences;  // one to three, in note order
};

// At most ten items whose notes speak of kidney or liver dosing for the substance, those with
// more sentences first, equal ones in list order. Never fails.
QList<OrganNoteHit> findOrganFunctionNotes(const QString& activeSubstance, const QList<ContentItem>& items);

// findOrganFunctionNotes kept for one substance over one content list. The list of
// ContentRepository::all() stays the same object until the content changes, so its identity is
// the content revision; the finder holds the list so a freed one cannot alias a new one.
class OrganNoteFinder {
public:
    using ItemList = std::shared_ptr<const QList<ContentItem>>;
    const QList<OrganNoteHit>& hits(const QString& activeSubstance, const ItemList& items);
    int scanCount() const { return scans_; }

private:
    std::optional<QString> substance_;
    ItemList items_;
    QList<OrganNoteHit> hits_;
    int scans_ = 0;
};

// What the kidney section shows for the current texts.
struct KidneyInput {
    Sex sex = Sex::male;
    QString age;
    QString weight;
    QString height;
    QString creatinine;
    bool creatinineSi = false;
};

struct KidneyLines {
    enum class Kind { prompt, pediatric, computed };
    Kind kind = Kind::prompt;
    QString egfrLine;  // computed only
    QString crclLine;  // computed with a weight; empty without one
};

// Unreadable texts count as missing. Never fails.
KidneyLines kidneyLines(const KidneyInput& input);

inline const QString kKidneyPrompt = QStringLiteral("Yaş ve serum kreatinin girin.");
inline const QString kKidneyPediatric = QStringLiteral(
    "Cockcroft-Gault ve CKD-EPI yetişkinler (≥ 18 yaş) için doğrulanmıştır. Çocuklarda böbrek "
    "fonksiyonu için Schwartz formülü kullanılmalıdır.");
inline const QString kKidneyNeedsWeight = QStringLiteral("Kreatinin klirensi için ağırlık girin.");
inline const QString kLiverPrompt = QStringLiteral("Bilirubin, albümin ve INR girin.");

struct LiverInput {
    QString bilirubin;
    bool bilirubinSi = false;
    QString albumin;
    bool albuminSi = false;
    QString inr;
    Ascites ascites = Ascites::none;
    Encephalopathy encephalopathy = Encephalopathy::none;
};

// "Child-Pugh: 7 puan → Sınıf B (…)", or none while a number is missing.
std::optional<QString> liverLine(const LiverInput& input);

// The line shown when no note speaks of the substance.
QString organNotesNotFound(const QString& activeSubstance);

}  // namespace davo
