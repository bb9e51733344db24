/*
 * Reads purchase conditions from typed text, reduces each to a net unit cost and finds the
 * cheapest. Text goes through the read functions, which return either a value or a message for the
 * user. The calculation validates again and throws, so it also holds for conditions built
 * elsewhere. The limits checked in validation are what keep the later divisions away from zero.
 */
#include "pharmacy/net_cost.h"

#include <QRegularExpression>
#include <cmath>
#include <stdexcept>

#include "calculators/calc_number.h"
#include "utils/money_format.h"

namespace davo {

std::optional<QString> validatePurchaseCondition(const PurchaseCondition& c) {
    // Infinity would pass the comparison with 0, so finiteness is tested separately.
    if (!std::isfinite(c.unitPrice) || !(c.unitPrice > 0))
        return QStringLiteral("Birim fiyat 0'dan büyük olmalı.");
    // At least one paid unit keeps the divisor a+b in netUnitCost above zero.
    if (c.mfPaid < 1) return QStringLiteral("Mal fazlasında bedelli adet (a+b'nin a'sı) en az 1 olmalı.");
    if (c.mfFree < 0) return QStringLiteral("Mal fazlası adedi eksi olamaz.");
    // 100 is excluded because it would make the price zero, and differenceRatio divides by the
    // best net cost.
    if (!std::isfinite(c.discountPct) || c.discountPct < 0 || c.discountPct >= 100)
        return QStringLiteral("İskonto 0 ile 100 arasında olmalı.");
    if (c.termDays < 0) return QStringLiteral("Vade eksi olamaz.");
    return std::nullopt;
}

std::optional<std::pair<qint64, qint64>> parseMf(const QString& text) {
    // Blanks go first, so "10 + 3" is matched as "10+3" and a text of blanks counts as empty.
    // "0+3" is accepted here and refused later by validatePurchaseCondition.
    const QString compact = QString(text).remove(QLatin1Char(' '));
    if (compact.isEmpty()) return std::make_pair(qint64(1), qint64(0));
    static const QRegularExpression pattern(QStringLiteral("^([0-9]+)\\+([0-9]+)$"));
    const QRegularExpressionMatch m = pattern.match(compact);
    if (!m.hasMatch()) return std::nullopt;
    bool okPaid = false;
    bool okFree = false;
    const qint64 paid = m.captured(1).toLongLong(&okPaid);
    const qint64 free = m.captured(2).toLongLong(&okFree);
    if (!okPaid || !okFree) return std::nullopt;  // too long for 64 bits
    return std::make_pair(paid, free);
}

NetCostResult netUnitCost(const PurchaseCondition& c, std::optional<double> monthlyRatePct) {
    if (const std::optional<QString> message = validatePurchaseCondition(c))
        throw std::invalid_argument(message->toStdString());
    // Worked example: 200 with 10% discount gives 180; free goods 9+1 make it 180 × 9/10 = 162; at
    // 4% a month over 60 days the divisor is 1 + 0.04 × 60/30 = 1.08, so the net is 150.
    NetCostResult r;
    r.discountedPrice = c.unitPrice * (1 - c.discountPct / 100);
    // a/(a+b) first: the share is at most 1, so large counts cannot overflow the product.
    const double paid = double(c.mfPaid);
    r.afterMf = r.discountedPrice * (paid / (paid + double(c.mfFree)));
    // A rate that is missing, not finite, zero or negative leaves the term out, and net equals
    // afterMf.
    const bool rated = monthlyRatePct && std::isfinite(*monthlyRatePct) && *monthlyRatePct > 0;
    // The present value of paying the term later, at simple interest with 30-day months.
    r.net = rated ? r.afterMf / (1 + *monthlyRatePct / 100 * double(c.termDays) / 30) : r.afterMf;
    return r;
}

NetCostComparison compareNetCosts(const QList<PurchaseCondition>& conditions,
                                  std::optional<double> monthlyRatePct) {
    if (conditions.isEmpty())
        throw std::invalid_argument(QStringLiteral("En az bir koşul gerekli.").toStdString());
    NetCostComparison c;
    // Results keep the order of the conditions, so an index, bestIndex included, means the same
    // entry in both lists.
    for (const PurchaseCondition& condition : conditions)
        c.results.append(netUnitCost(condition, monthlyRatePct));
    // Starts at 1 because bestIndex is already 0; the strict comparison keeps the earlier of two
    // equal costs.
    for (int i = 1; i < c.results.size(); ++i)
        if (c.results[i].net < c.results[c.bestIndex].net) c.bestIndex = i;
    return c;
}

// With a best net of 150, a net of 165 gives 0.1, that is 10% dearer. The index must lie within
// results, as it is not checked.
double NetCostComparison::differenceRatio(int index) const {
    if (index == bestIndex) return 0;
    const double best = results[bestIndex].net;
    return (results[index].net - best) / best;
}

std::variant<QString, std::optional<double>> readMonthlyRate(const QString& text) {
    const QString trimmed = text.trimmed();
    // An empty field is a valid answer holding no rate; only the QString alternative signals an
    // error.
    if (trimmed.isEmpty()) return std::optional<double>();
    const std::optional<double> rate = parseCalcNumber(trimmed);
    if (!rate || *rate < 0)
        return QStringLiteral("Aylık finansman maliyetini sayı olarak girin (örn. 3,5) ya da boş bırakın.");
    return rate;
}

std::variant<QString, PurchaseCondition> readPurchaseCondition(const ConditionTexts& t,
                                                               const QString& label) {
    const auto fail = [&label](const QString& message) { return label + QStringLiteral(": ") + message; };
    PurchaseCondition c;

    const QString price = t.unitPrice.trimmed().remove(QLatin1Char(' '));
    // With a comma the price is Turkish notation ("1.234,50"); without one "." is the decimal point.
    const std::optional<double> unitPrice = price.isEmpty()                    ? std::nullopt
                                            : price.contains(QLatin1Char(',')) ? parseTurkishMoney(price)
                                                                               : parseCalcNumber(price);
    if (!unitPrice) return fail(QStringLiteral("birim fiyatı girin (örn. 412,50)."));
    c.unitPrice = *unitPrice;

    const auto mf = parseMf(t.freeGoods);
    if (!mf) return fail(QStringLiteral("mal fazlasını a+b biçiminde girin (örn. 10+3) ya da boş bırakın."));
    c.mfPaid = mf->first;
    c.mfFree = mf->second;

    const QString discount = t.discount.trimmed();
    // An empty field keeps the struct's default of 0, and the term below works the same way.
    if (!discount.isEmpty()) {
        const std::optional<double> d = parseCalcNumber(discount);
        if (!d) return fail(QStringLiteral("iskontoyu yüzde olarak girin (örn. 7,5) ya da boş bırakın."));
        c.discountPct = *d;
    }

    const QString term = t.term.trimmed();
    if (!term.isEmpty()) {
        bool ok = false;
        // Accepts whole numbers only, so "30,5" fails here, while "-5" parses and is refused by
        // the validation below.
        c.termDays = term.toLongLong(&ok);
        if (!ok)
            return fail(QStringLiteral("vadeyi gün olarak, tam sayı girin (örn. 90) ya da boş bırakın."));
    }

    // Ranges are checked once all fields are read, so a returned condition will not make
    // netUnitCost throw.
    if (const std::optional<QString> message = validatePurchaseCondition(c)) return fail(*message);
    return c;
}

}  // namespace davo
