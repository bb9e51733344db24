#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <array>
#include <optional>

namespace davo {

// Kinds of asset, stored by name; the declaration order is the order wherever kinds are listed.
enum class InvestmentKind { tasinmaz, hisse, fon, doviz, altin, mevduat, arac, diger };

inline constexpr std::array<InvestmentKind, 8> kInvestmentKinds{
    InvestmentKind::tasinmaz, InvestmentKind::hisse,   InvestmentKind::fon,  InvestmentKind::doviz,
    InvestmentKind::altin,    InvestmentKind::mevduat, InvestmentKind::arac, InvestmentKind::diger};

QString investmentKindName(InvestmentKind kind);
// "Taşınmaz", "Hisse Senedi", …
QString investmentKindLabel(InvestmentKind kind);
// The kind of exactly that name (case-sensitive); anything else is `diger`.
InvestmentKind investmentKindFromString(const QString& name);
// Currencies, gold, stocks and funds: the kinds that market quotes can revalue.
bool isMarketPriced(InvestmentKind kind);

// An asset with what was paid for it and what it is worth now.
struct Investment {
    QString id;
    InvestmentKind kind = InvestmentKind::diger;
    QString title;
    std::optional<QString> location;
    std::optional<QDateTime> purchaseDate;
    std::optional<double> purchaseAmount;
    std::optional<double> currentAmount;
    std::optional<QDateTime> valuedAt;  // when currentAmount was last set
    std::optional<double> monthlyIncome;
    std::optional<double> quantity;
    std::optional<QString> symbol;
    bool includeInNetWorth = true;
    std::optional<QString> note;
    QDateTime createdAt;

    QVariantMap toMap() const;
    static Investment fromMap(const QVariantMap& map);

    // currentAmount, else purchaseAmount, else 0.
    double value() const;
    // None without a purchase amount; an asset without a current amount has gained 0.
    std::optional<double> gain() const;
    // None without a purchase amount or when it is exactly 0.
    std::optional<double> gainPercent() const;
    // Valued more than 365 calendar days before `today` (default the clock); a current amount
    // that was never dated is stale too.
    bool valuationIsStale(std::optional<QDateTime> today = std::nullopt) const;
};

// The values of a new investment as the form gives them.
struct InvestmentInput {
    InvestmentKind kind = InvestmentKind::diger;
    QString title;
    std::optional<QString> location;
    std::optional<QDateTime> purchaseDate;
    std::optional<double> purchaseAmount;
    std::optional<double> currentAmount;
    std::optional<double> monthlyIncome;
    bool includeInNetWorth = true;
    std::optional<QString> note;
};

// The investments in "be_investments", by value, largest first.
class InvestmentRepository {
public:
    static inline const QString kBox = QStringLiteral("be_investments");

    QList<Investment> all() const;
    // Trims title and location; a current amount is dated now.
    Investment add(const InvestmentInput& input) const;
    void update(const Investment& investment) const;
    // Sets the current amount and its time, then writes; the object changes only when written.
    void revalue(Investment& investment, const QDateTime& time, double value) const;
    void remove(const QString& id) const;
};

}  // namespace davo
