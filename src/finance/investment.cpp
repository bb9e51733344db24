/*
 * Converts investments to and from the maps that are stored, and derives worth, gain and staleness
 * from the amounts and dates they hold. None of these derived figures is stored; they are computed
 * anew on each call, and all() sorts by one of them. The repository keeps no state of its own:
 * each operation goes through a RegisterBox on the same box, and writes hand over the complete
 * record, so a caller must start from a full investment and not from a partial one.
 */
#include "finance/investment.h"

#include <algorithm>

#include "core/named_type_seed.h"
#include "core/record_dates.h"
#include "core/record_fields.h"
#include "core/register_record.h"
#include "finance/finance_fields.h"
#include "utils/clock.h"
#include "utils/tr_date.h"

namespace davo {

namespace {
const QString kKind = QStringLiteral("Yatırım");

// Keeps "none" apart from an empty text: a location of only spaces becomes an empty string, not
// none.
std::optional<QString> trimmed(const std::optional<QString>& text) {
    return text ? std::optional<QString>(text->trimmed()) : std::nullopt;
}
}  // namespace

// toMap stores these spellings, so changing one makes existing records read back as diger. The
// switch has no default, which lets a compiler warn about a kind that was not handled.
QString investmentKindName(InvestmentKind kind) {
    switch (kind) {
        case InvestmentKind::tasinmaz:
            return QStringLiteral("tasinmaz");
        case InvestmentKind::hisse:
            return QStringLiteral("hisse");
        case InvestmentKind::fon:
            return QStringLiteral("fon");
        case InvestmentKind::doviz:
            return QStringLiteral("doviz");
        case InvestmentKind::altin:
            return QStringLiteral("altin");
        case InvestmentKind::mevduat:
            return QStringLiteral("mevduat");
        case InvestmentKind::arac:
            return QStringLiteral("arac");
        case InvestmentKind::diger:
            break;
    }
    return QStringLiteral("diger");
}

QString investmentKindLabel(InvestmentKind kind) {
    switch (kind) {
        case InvestmentKind::tasinmaz:
            return QStringLiteral("Taşınmaz");
        case InvestmentKind::hisse:
            return QStringLiteral("Hisse Senedi");
        case InvestmentKind::fon:
            return QStringLiteral("Yatırım Fonu");
        case InvestmentKind::doviz:
            return QStringLiteral("Döviz");
        case InvestmentKind::altin:
            return QStringLiteral("Altın");
        case InvestmentKind::mevduat:
            return QStringLiteral("Mevduat");
        case InvestmentKind::arac:
            return QStringLiteral("Araç");
        case InvestmentKind::diger:
            break;
    }
    return QStringLiteral("Diğer");
}

InvestmentKind investmentKindFromString(const QString& name) {
    // Searching through investmentKindName keeps both directions on one spelling. A kind left out
    // of kInvestmentKinds would be stored correctly but come back as diger.
    for (InvestmentKind k : kInvestmentKinds)
        if (investmentKindName(k) == name) return k;
    return InvestmentKind::diger;
}

bool isMarketPriced(InvestmentKind kind) {
    return kind == InvestmentKind::doviz || kind == InvestmentKind::altin || kind == InvestmentKind::hisse ||
           kind == InvestmentKind::fon;
}

// The keys must stay the same as in fromMap; for an optional field a mismatch would go unnoticed
// and lose the value on the next read.
QVariantMap Investment::toMap() const {
    using record_fields::nullable;
    return {{"id", id},
            {"kind", investmentKindName(kind)},
            {"title", title},
            {"location", nullable(location)},
            {"purchaseDate", record_dates::stored(purchaseDate)},
            {"purchaseAmount", amountValue(purchaseAmount)},
            {"currentAmount", amountValue(currentAmount)},
            {"valuedAt", record_dates::stored(valuedAt)},
            {"monthlyIncome", amountValue(monthlyIncome)},
            {"quantity", amountValue(quantity)},
            {"symbol", nullable(symbol)},
            {"includeInNetWorth", includeInNetWorth},
            {"note", nullable(note)},
            {"createdAt", record_dates::stored(createdAt)}};
}

Investment Investment::fromMap(const QVariantMap& map) {
    using namespace record_fields;
    Investment v;
    v.id = requiredText(map, QStringLiteral("id"), kKind);
    // A missing or unknown kind becomes diger, and writing the record again then stores "diger" in
    // place of the unknown name.
    v.kind = investmentKindFromString(optionalText(map, QStringLiteral("kind"), kKind).value_or(QString()));
    v.title = optionalText(map, QStringLiteral("title"), kKind).value_or(QString());
    v.location = optionalText(map, QStringLiteral("location"), kKind);
    v.purchaseDate = record_dates::optionalDateTime(map, QStringLiteral("purchaseDate"), kKind);
    v.purchaseAmount = finance_fields::optionalAmount(map, QStringLiteral("purchaseAmount"), kKind);
    v.currentAmount = finance_fields::optionalAmount(map, QStringLiteral("currentAmount"), kKind);
    v.valuedAt = record_dates::optionalDateTime(map, QStringLiteral("valuedAt"), kKind);
    v.monthlyIncome = finance_fields::optionalAmount(map, QStringLiteral("monthlyIncome"), kKind);
    v.quantity = finance_fields::optionalAmount(map, QStringLiteral("quantity"), kKind);
    v.symbol = optionalText(map, QStringLiteral("symbol"), kKind);
    // A record without this key counts towards net worth.
    v.includeInNetWorth = optionalBool(map, QStringLiteral("includeInNetWorth"), true, kKind);
    v.note = optionalText(map, QStringLiteral("note"), kKind);
    v.createdAt = record_dates::requiredDateTime(map, QStringLiteral("createdAt"), kKind);
    return v;
}

// A current amount of 0 is a real valuation and wins over the purchase amount; only an absent one
// falls through.
double Investment::value() const {
    return currentAmount.value_or(purchaseAmount.value_or(0.0));
}

std::optional<double> Investment::gain() const {
    if (!purchaseAmount) return std::nullopt;
    // Bought for 1000 and now worth 1250 gives 250; without a current amount the purchase is
    // subtracted from itself.
    return currentAmount.value_or(*purchaseAmount) - *purchaseAmount;
}

std::optional<double> Investment::gainPercent() const {
    // Rules out the division by zero, and also guarantees that gain() holds a value when it is
    // dereferenced below. With 1000 paid and 250 gained the result is 25.
    if (!purchaseAmount || *purchaseAmount == 0) return std::nullopt;
    return *gain() / *purchaseAmount * 100.0;
}

bool Investment::valuationIsStale(std::optional<QDateTime> today) const {
    // With neither a date nor a current amount there is no valuation that could be out of date, so
    // the answer is false.
    if (!valuedAt) return currentAmount.has_value();
    // A difference of exactly 365 days is still current; 366 is stale.
    return daysBetween(*valuedAt, today.value_or(Clock::now())) > 365;
}

QList<Investment> InvestmentRepository::all() const {
    QList<Investment> out = RegisterBox<Investment>(kBox).decoded();
    // Investments of equal value have no guaranteed order among themselves.
    std::sort(out.begin(), out.end(),
              [](const Investment& a, const Investment& b) { return a.value() > b.value(); });
    return out;
}

// Quantity and symbol are not part of the input, so a new investment starts without them; they can
// be set on the returned record and saved with update.
Investment InvestmentRepository::add(const InvestmentInput& input) const {
    Investment v;
    v.id = newRecordId();
    v.kind = input.kind;
    v.title = input.title.trimmed();
    v.location = trimmed(input.location);
    v.purchaseDate = input.purchaseDate;
    v.purchaseAmount = input.purchaseAmount;
    v.currentAmount = input.currentAmount;
    v.createdAt = Clock::now();
    // Uses the creation time instead of a second clock reading, so both dates are identical.
    // Without a current amount the date stays none, which keeps valuationIsStale false.
    if (input.currentAmount) v.valuedAt = v.createdAt;
    v.monthlyIncome = input.monthlyIncome;
    v.includeInNetWorth = input.includeInNetWorth;
    v.note = input.note;
    RegisterBox<Investment>(kBox).put(v);
    return v;
}

void InvestmentRepository::update(const Investment& investment) const {
    RegisterBox<Investment>(kBox).put(investment);
}

void InvestmentRepository::revalue(Investment& investment, const QDateTime& time, double value) const {
    // Works on a copy so that a write that throws leaves the caller's investment as it was.
    Investment changed = investment;
    changed.currentAmount = value;
    changed.valuedAt = time;
    update(changed);
    investment = changed;
}

void InvestmentRepository::remove(const QString& id) const {
    RegisterBox<Investment>(kBox).remove(id);
}

}  // namespace davo
