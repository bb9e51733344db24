/*
 * Formats numbers and money without letting binary rounding errors show. Amounts go through
 * roundScaledHalfAway to whole kuruş, and formatMoneyFromCents writes those with integer
 * arithmetic alone. formatFixed expands a double into all its decimal digits with Decimal and
 * rounds that text, while shortestDoubleText rearranges Qt's shortest scientific form. The input
 * formatter reads a field's digits as kuruş and writes them through the same money function.
 */
#include "utils/money_format.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "utils/tr_number.h"

namespace davo {

namespace {

// A non-negative integer in base 10^9, least significant limb first; enough for the exact
// decimal expansion of any double.
class Decimal {
public:
    // The loop runs at least once, so zero has one limb too and digits() can rely on a last limb.
    explicit Decimal(std::uint64_t value) {
        do {
            limbs_.push_back(static_cast<std::uint32_t>(value % kBase));
            value /= kBase;
        } while (value != 0);
    }
    // factor × kBase must fit in 64 bits.
    void multiply(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (std::uint32_t& limb : limbs_) {
            const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
            limb = static_cast<std::uint32_t>(product % kBase);
            carry = product / kBase;
        }
        while (carry != 0) {
            limbs_.push_back(static_cast<std::uint32_t>(carry % kBase));
            carry /= kBase;
        }
    }
    // `chunk` must equal base to the power chunkExponent. It only saves passes: 5^52 takes four
    // multiplications by 5^13 instead of 52 by 5.
    void multiplyPower(std::uint32_t base, int exponent, std::uint32_t chunk, int chunkExponent) {
        for (; exponent >= chunkExponent; exponent -= chunkExponent) multiply(chunk);
        for (; exponent > 0; --exponent) multiply(base);
    }
    std::string digits() const {
        std::string out = std::to_string(limbs_.back());
        for (auto it = limbs_.rbegin() + 1; it != limbs_.rend(); ++it) {
            const std::string part = std::to_string(*it);
            // Every limb but the highest stands for nine digits, so its leading zeros count: limbs
            // 5 and 1 give "1000000005".
            for (std::size_t k = part.size(); k < 9; ++k) out += '0';
            out += part;
        }
        return out;
    }

private:
    static constexpr std::uint64_t kBase = 1000000000;
    std::vector<std::uint32_t> limbs_;
};

}  // namespace

// Works on digits, not on doubles. For 12.25 at 1 decimal: 12.25 is 49 × 2^-2, so scale is 2 and
// 49 × 5^2 gives "1225"; the last digit is a 5, so "122" goes up to "123" and the point makes it
// "12.3".
QString formatFixed(double value, int decimals) {
    if (!std::isfinite(value)) throw std::invalid_argument("Sayı sonlu değil.");
    if (decimals < 0 || decimals > 40) throw std::invalid_argument("Ondalık basamak sayısı 0-40 olmalıdır.");
    const bool negative = std::signbit(value);
    // |value| = mantissa × 2^exponent exactly, with a 53-bit whole mantissa.
    int exponent = 0;
    const double fraction = std::frexp(std::fabs(value), &exponent);
    // A double has at most 53 significant bits, so this scaling leaves a whole number and the cast
    // loses nothing.
    auto mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent -= 53;
    // Dropping factors of two shortens the expansion, as each one left would add a decimal place.
    // It stops at exponent 0, where the value is whole.
    while (mantissa != 0 && (mantissa & 1U) == 0 && exponent < 0) {
        mantissa >>= 1;
        ++exponent;
    }
    // digits with `scale` of them after the decimal point: mantissa × 2^-k = mantissa × 5^k / 10^k.
    Decimal exact(mantissa);
    int scale = 0;
    if (exponent >= 0) {
        exact.multiplyPower(2, exponent, 1U << 29, 29);
    } else {
        scale = -exponent;
        exact.multiplyPower(5, scale, 1220703125U, 13);  // 5^13
    }
    std::string digits = exact.digits();
    const auto wantedSize = static_cast<std::size_t>(scale) + 1;
    // Leaves at least one digit before the point: 0.125 gives "125" with scale 3 and becomes
    // "0125".
    if (digits.size() < wantedSize) digits = std::string(wantedSize - digits.size(), '0') + digits;
    if (scale <= decimals) {
        digits += std::string(static_cast<std::size_t>(decimals - scale), '0');
    } else {
        // The expansion is exact, so a next digit of 5 or more is at least half a unit: up.
        const std::size_t keep = digits.size() - static_cast<std::size_t>(scale - decimals);
        const bool up = digits[keep] >= '5';
        digits.erase(keep);
        if (up) {
            std::size_t i = digits.size();
            while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
            // Every kept digit was a 9, so the number grows by one place: 9.75 at 0 decimals keeps
            // "9", which turns to "0" and then "10".
            if (i == 0) {
                digits.insert(0, 1, '1');
            } else {
                ++digits[i - 1];
            }
        }
    }
    const std::size_t whole = digits.size() - static_cast<std::size_t>(decimals);
    std::string text = digits.substr(0, whole);
    if (decimals > 0) text += '.' + digits.substr(whole);
    // Tested after rounding, so that -0.25 at 0 decimals gives "0" and not "-0".
    const bool zero = digits.find_first_not_of('0') == std::string::npos;
    return QString::fromLatin1((negative && !zero ? "-" : "") + text);
}

QString shortestDoubleText(double d) {
    if (std::isnan(d)) return QStringLiteral("NaN");
    if (std::isinf(d)) return d > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (d == 0) return std::signbit(d) ? QStringLiteral("-0.0") : QStringLiteral("0.0");
    // "d.ddde±x" with as few digits as round-trip needs.
    const QString sci = QString::number(d, 'e', QLocale::FloatingPointShortest);
    const bool negative = sci.startsWith(QChar('-'));
    const qsizetype ePos = sci.indexOf(QChar('e'));
    QString digits = sci.mid(negative ? 1 : 0, ePos - (negative ? 1 : 0));
    digits.remove(QChar('.'));
    // Read as a number, the exponent loses its padding: Qt's "1e-07" ends as "1e-7".
    const int exponent = sci.mid(ePos + 1).toInt();
    const int k = static_cast<int>(digits.size());
    const int n = exponent + 1;  // position of the decimal point after the first n digits
    QString text;
    // All digits lie before the point. 130 has digits "13" and n = 3, so one zero is added before
    // ".0".
    if (k <= n && n <= 21) {
        text = digits + QString(n - k, QChar('0')) + QStringLiteral(".0");
    } else if (0 < n && n <= 21) {
        text = digits.left(n) + QChar('.') + digits.mid(n);
    } else if (-6 < n && n <= 0) {
        // Small values stay positional down to n = -5: 0.00012 has n = -3, giving three zeros
        // before "12". At 1e-7 n is -6 and the exponent form is used.
        text = QStringLiteral("0.") + QString(-n, QChar('0')) + digits;
    } else {
        const QString mantissa = k == 1 ? digits : digits.left(1) + QChar('.') + digits.mid(1);
        text =
            mantissa + QChar('e') + (n - 1 >= 0 ? QStringLiteral("+") : QString()) + QString::number(n - 1);
    }
    return (negative ? QStringLiteral("-") : QString()) + text;
}

qint64 roundScaledHalfAway(double value, double factor) {
    if (!std::isfinite(value)) throw std::invalid_argument("Tutar sayı değil.");
    const double product = value * factor;
    // The rounding error of the product, exactly: product + error is value × factor.
    const double error = std::fma(value, factor, -product);
    double rounded = std::round(product);
    // std::round has already moved a tie away from zero, which is right only when the product is
    // exact. A product of -2.5 with a positive error stands for a value just above it, so the
    // result is -2, not -3.
    if (std::fabs(product - std::trunc(product)) == 0.5 && error != 0.0) {
        // A tie only after rounding the product: the exact value lies on one side of it.
        rounded = error > 0 ? std::ceil(product) : std::floor(product);
    }
    // Slightly below 2^63, so the cast further down cannot overflow. Larger results, an infinite
    // product included, give the end of the qint64 range.
    constexpr double kLimit = 9.2e18;
    if (rounded >= kLimit) return std::numeric_limits<qint64>::max();
    if (rounded <= -kLimit) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(rounded);
}

QString formatMoneyFromCents(qint64 cents) {
    // Unsigned magnitude, so that the most negative count has one too. Written from the right
    // into a buffer and made a text once: analysis lists format tens of thousands of amounts.
    const quint64 magnitude = cents < 0 ? 0 - static_cast<quint64>(cents) : static_cast<quint64>(cents);
    // The longest result, for the most negative count, has 19 digits, five dots, a comma and a
    // sign, 26 characters in all.
    char16_t text[32];
    int at = 32;
    const auto kurus = static_cast<unsigned>(magnitude % 100);
    text[--at] = char16_t(u'0' + kurus % 10);
    text[--at] = char16_t(u'0' + kurus / 10);
    text[--at] = u',';
    quint64 whole = magnitude / 100;
    int digits = 0;
    do {
        // The dot is written only when another digit follows, so 123 whole lira get none and 1234
        // become "1.234".
        if (digits > 0 && digits % 3 == 0) text[--at] = u'.';
        text[--at] = char16_t(u'0' + whole % 10);
        whole /= 10;
        ++digits;
    } while (whole != 0);
    if (cents < 0) text[--at] = u'-';
    return QString(reinterpret_cast<const QChar*>(text + at), 32 - at);
}

// Throws std::invalid_argument, from the rounding step, for an amount that is not finite.
QString formatMoneyDisplay(double amount, const QString& suffix) {
    return formatMoneyFromCents(roundScaledHalfAway(amount, 100.0)) + suffix;
}

std::optional<double> parseTurkishMoney(const QString& text) {
    return readTurkishMoney(text);
}

// Separators are ignored and all digits read afresh, so they shift at each edit: typing 4 after
// "1,23" gives "1,234", read as 1234 kuruş and shown as "12,34". Deleting that 4 leads back to
// "1,23".
MoneyFieldValue TurkishMoneyInputFormatter::formatEditUpdate(const MoneyFieldValue& /*oldValue*/,
                                                             const MoneyFieldValue& newValue) {
    QString digits;
    for (const QChar c : newValue.text) {
        if (c >= QChar('0') && c <= QChar('9')) digits += c;
    }
    // A field without digits becomes empty instead of "0,00", so it can be cleared.
    if (digits.isEmpty()) return {};
    // Digits past the limit are dropped from the right, and what remains fits a qint64.
    digits.truncate(kMaxDigits);
    const QString text = formatMoneyFromCents(digits.toLongLong());
    // The caret goes to the end after every edit, wherever the edit was made.
    return {text, static_cast<int>(text.size())};
}

// Nothing is rejected: other characters vanish in the rewrite, and even an empty field is
// acceptable.
QValidator::State TurkishMoneyInputFormatter::validate(QString& input, int& pos) const {
    const MoneyFieldValue next = formatEditUpdate({}, {input, pos});
    input = next.text;
    pos = next.caret;
    return Acceptable;
}

void TurkishMoneyInputFormatter::fixup(QString& input) const {
    input = formatEditUpdate({}, {input, 0}).text;
}

}  // namespace davo
