#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <variant>

namespace davo {

// The placement score of the pharmacist placement system (EYS guide, article 10): years in the
// profession plus Σ (years in a district × the district's coefficient), the coefficient × 1.25
// after a doctorate; after a pharmacy transfer the part that covers the earlier services halves.

struct EysServiceRow {
    double years = 0;        // counted only when > 0
    double coefficient = 0;  // counted only when ≥ 0
    bool afterDoctorate = false;
    bool beforeTransfer = false;
};

struct EysScoreResult {
    double servicePoints = 0;
    double professionYears = 0;
    double subtotal = 0;
    double beforeTransferPortion = 0;
    double transferDeduction = 0;
    double placementScore = 0;
};

// `totalYears`: the years in the profession when given (0 or more), else the counted rows' sum.
EysScoreResult calculateEysScore(bool transferred, const QList<EysServiceRow>& rows,
                                 std::optional<double> totalYears = std::nullopt);

// A score as the screen writes it: two decimals with a comma, none when they are ",00"
// (35, 17,50, 22,25).
QString eysFormatScore(double value);

// One service row as typed on the screen.
struct EysRowText {
    QString district;
    QString years;
    QString coefficient;
    bool afterDoctorate = false;
    bool beforeTransfer = false;
};

struct EysFormInput {
    QList<EysRowText> rows;
    bool yearsFromRows = true;
    QString totalYears;  // read only while yearsFromRows is off
    bool transferred = false;
};

// The screen's checks in order (rows numbered by position, blank rows skipped, then the total)
// and the score. Never throws.
std::variant<QString, EysScoreResult> calculateEysFromForm(const EysFormInput& input);

}  // namespace davo
