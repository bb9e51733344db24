#pragma once

#include <functional>
#include <optional>
#include <set>

#include "calculators/organ_function.h"
#include "calculators/ui/calc_kit.h"
#include "drugs/paid_drug.h"
#include "drugs/paid_drug_index.h"
#include "kb/content_repository.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace davo {

// Where the assistant takes its lists from and how it opens a note; the defaults are the
// knowledge base and the drug database of the running program.
struct DozAyariSources {
    std::function<ContentRepository::ItemList()> notes;                   // ContentRepository::all
    std::function<PaidDrugIndex()> drugs;                                 // the loaded drug list
    std::function<void(QWidget* context, const ContentItem& item)> open;  // openContentItem
};

// The dose adjustment assistant. It recommends no dose: it follows eGFR, CrCl and Child-Pugh live
// while the user types and lists what the knowledge base's notes say about kidney and liver
// dosing of a picked drug.
class DozAyariScreen : public CalculatorPage {
    Q_OBJECT
public:
    explicit DozAyariScreen(std::optional<PaidDrug> initialDrug = std::nullopt, DozAyariSources sources = {},
                            QWidget* parent = nullptr);

    void setSex(Sex sex);
    void pickDrug(const PaidDrug& drug);
    void removeDrug();
    // How often the notes were searched; typing never searches again for the same drug and content.
    int noteScans() const { return finder_.scanCount(); }

private:
    void refresh();
    void refreshKidney();
    void refreshLiver();
    void refreshDrug();
    QFrame* sectionCard(const QString& title, const QString& key);
    bool si(LabAnalyte analyte) const { return si_.count(analyte) > 0; }
    void setSi(LabAnalyte analyte, bool on);

    DozAyariSources sources_;
    Sex sex_ = Sex::male;
    std::optional<PaidDrug> drug_;
    std::set<LabAnalyte> si_;
    OrganNoteFinder finder_;
    PaidDrugIndex index_;

    QPushButton* male_;
    QPushButton* female_;
    CalcNumberField* age_;
    CalcNumberField* weight_;
    CalcNumberField* height_;
    CalcNumberField* creatinine_;
    LabUnitButton* creatinineUnit_;
    CalcNumberField* bilirubin_;
    LabUnitButton* bilirubinUnit_;
    CalcNumberField* albumin_;
    LabUnitButton* albuminUnit_;
    CalcNumberField* inr_;
    QComboBox* ascites_;
    QComboBox* encephalopathy_;
    QLineEdit* query_;
    QWidget* kidneyArea_;
    QWidget* liverArea_;
    QWidget* drugArea_;
};

}  // namespace davo
