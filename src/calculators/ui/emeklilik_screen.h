#pragma once

#include <QDate>
#include <QMap>
#include <optional>

#include "calculators/retirement.h"
#include "calculators/retirement_profile.h"
#include "ui/kit/screen_page.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace davo {

class CalcNumberField;
class CalcSubmitButton;
class RetirementSection;

// The retirement age and conditions calculator. As the user's own page (`personal`) it loads the
// saved entries of the logged-in account, computes at once and saves the entries after each
// successful calculation.
class EmeklilikScreen : public ScreenPage {
    Q_OBJECT
public:
    // Without a repository the logged-in account's is used.
    explicit EmeklilikScreen(bool personal,
                             std::optional<RetirementProfileRepository> repository = std::nullopt,
                             QWidget* parent = nullptr);

    void calculate();
    // Asks first; on "Sil" the saved entries go and the page empties.
    void clearSaved();
    void pickBirthDate();
    void pickFirstInsuranceDate();
    void setBirthDate(const QDate& date);
    void setFirstInsuranceDate(const QDate& date);
    void setGender(Gender gender);
    void chooseStatus(InsuranceStatus status);
    void determineStatusAutomatically();

    bool personal() const { return personal_; }

private:
    // The premium-day entries a save compares with the saved ones.
    struct DayEntries {
        std::optional<int> primDays;
        StatusDays days;
        StatusDays recent;
        bool operator==(const DayEntries&) const = default;
    };

    void loadProfile();
    std::optional<RetirementResult> compute(bool silent);
    void saveProfile();
    void resetEntries();
    DayEntries dayEntries() const;
    std::optional<int> primDaysEntry() const;
    StatusDays statusMap(const QMap<InsuranceStatus, CalcNumberField*>& fields) const;
    bool multiStatus() const;
    std::optional<Borrowings> borrowings() const;
    std::optional<StatusSuggestion> suggestion() const;
    void applySuggestion();
    void restyle();
    void refresh();
    void showSaved();
    void showOutcome();

    bool personal_;
    RetirementProfileRepository repository_;
    bool canSave_ = false;

    std::optional<QDate> birthDate_;
    std::optional<QDate> firstInsurance_;
    Gender gender_ = Gender::female;
    InsuranceStatus status_ = InsuranceStatus::b;
    bool statusManual_ = false;
    std::optional<QDate> savedDay_;
    std::optional<DayEntries> savedEntries_;
    std::optional<QString> error_;
    std::optional<RetirementResult> result_;

    QWidget* savedArea_ = nullptr;
    QPushButton* birthRow_ = nullptr;
    QPushButton* firstRow_ = nullptr;
    QPushButton* female_ = nullptr;
    QPushButton* male_ = nullptr;
    QMap<InsuranceStatus, QPushButton*> chips_;
    QLabel* statusNote_ = nullptr;
    QPushButton* autoStatus_ = nullptr;
    CalcNumberField* total_ = nullptr;
    RetirementSection* multi_ = nullptr;
    QMap<InsuranceStatus, CalcNumberField*> days_;
    QWidget* recentBox_ = nullptr;
    QMap<InsuranceStatus, CalcNumberField*> recent_;
    RetirementSection* borrow_ = nullptr;
    CalcNumberField* military_ = nullptr;
    QCheckBox* militaryBefore_ = nullptr;
    CalcNumberField* birth_ = nullptr;
    CalcNumberField* abroad_ = nullptr;
    QCheckBox* abroadBefore_ = nullptr;
    CalcNumberField* annual_ = nullptr;
    CalcSubmitButton* submit_ = nullptr;
    QWidget* outcomeArea_ = nullptr;
};

// The nine sources under the retirement calculator, in order.
const QStringList& retirementSourceLines();

}  // namespace davo
