/*
 * Turns the text a scanner types into either a list of barcodes to look up or the separate fields
 * of a GS1 code. barcodeCandidates looks for a GTIN at the start and otherwise falls back to the
 * digits of the whole input. parseItsCode moves one cursor through the text, identifier by
 * identifier. Both trim their input first, and neither depends on an earlier call.
 */
#include "drugs/barcode_codes.h"

#include <QRegularExpression>

namespace davo {

namespace {

constexpr QChar kGroupSeparator(29);

// Narrower than QChar::isDigit, which also accepts the digits of other scripts.
bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// True for an empty text, so callers check the length as well.
bool allDigits(QStringView text) {
    for (QChar c : text)
        if (!isAsciiDigit(c)) return false;
    return true;
}

void addCandidate(QStringList& out, const QString& candidate) {
    if (candidate.size() >= 8 && !out.contains(candidate)) out << candidate;
}

// The GTIN of a GS1 text at the very start of the cleaned input: up to three of "]", "C", "1",
// "d", an optional "(", "01", an optional ")", then 14 digits.
std::optional<QString> leadingGtin(const QString& text) {
    // Nothing is required after the 14 digits, so expiry, serial and batch may follow.
    static const QRegularExpression pattern(QStringLiteral("^[\\]C1d]{0,3}\\(?01\\)?([0-9]{14})"));
    const QRegularExpressionMatch match = pattern.match(text);
    if (!match.hasMatch()) return std::nullopt;
    return match.captured(1);
}

// "(" two digits ")" anywhere becomes the group separator and the two digits.
QString bracketsToSeparators(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size();) {
        // The bound on i + 3 is tested before the later characters are read. Brackets around
        // anything but two digits are copied unchanged.
        if (text[i] == QLatin1Char('(') && i + 3 < text.size() && isAsciiDigit(text[i + 1]) &&
            isAsciiDigit(text[i + 2]) && text[i + 3] == QLatin1Char(')')) {
            out += kGroupSeparator;
            out += text[i + 1];
            out += text[i + 2];
            i += 4;
        } else {
            out += text[i++];
        }
    }
    return out;
}

}  // namespace

QStringList barcodeCandidates(const QString& input) {
    const QString trimmed = input.trimmed();
    QStringList out;
    if (trimmed.isEmpty()) return out;

    QString cleaned;
    cleaned.reserve(trimmed.size());
    // Drops the group separator too, so one typed ahead of the code cannot defeat the anchored
    // pattern.
    for (QChar c : trimmed)
        if (c.unicode() > 31) cleaned += c;

    if (const auto gtin = leadingGtin(cleaned)) {
        // The shorter form goes first: 08691234567890 gives 8691234567890, then 08691234567890.
        // Returning here keeps digits of later fields out of the candidates.
        if (gtin->startsWith(QLatin1Char('0'))) addCandidate(out, gtin->mid(1));
        addCandidate(out, *gtin);
        return out;
    }

    QString digits;
    for (QChar c : trimmed)
        if (isAsciiDigit(c)) digits += c;
    if (digits.isEmpty()) return out;
    addCandidate(out, digits);
    // A 12-digit UPC-A code is an EAN-13 with a leading 0: 123456789012 also gives 0123456789012.
    if (digits.size() == 12) addCandidate(out, QLatin1Char('0') + digits);
    if (digits.size() == 14 && digits.startsWith(QLatin1Char('0'))) addCandidate(out, digits.mid(1));
    return out;
}

ItsCode parseItsCode(const QString& input) {
    ItsCode code;
    QString text = input.trimmed();
    if (text.isEmpty()) return code;

    // Symbology identifier: "]", one ASCII letter, one ASCII digit.
    if (text.size() >= 3 && text[0] == QLatin1Char(']') && text[1].unicode() < 128 && text[1].isLetter() &&
        isAsciiDigit(text[2]))
        text = text.mid(3);

    if (text.contains(QLatin1Char('('))) {
        text = bracketsToSeparators(text);
        if (text.startsWith(kGroupSeparator)) text = text.mid(1);
    }

    // Reads up to the next separator or the end and leaves pos behind that separator, on the next
    // identifier.
    auto readVariable = [&text](qsizetype& pos) {
        const qsizetype end = text.indexOf(kGroupSeparator, pos);
        const QString value = (end < 0 ? text.mid(pos) : text.mid(pos, end - pos)).trimmed();
        pos = end < 0 ? text.size() : end + 1;
        return value;
    };

    // Plain strings, so an empty value ends up as none. When an identifier repeats, its last value
    // counts.
    QString serial;
    QString batch;
    qsizetype pos = 0;
    // Each round consumes at least one character, and separators count towards the 50 rounds. For
    // example, 010869123456789017270531 followed by 10AB gives GTIN 08691234567890, expiry 5/2027
    // and batch AB.
    for (int step = 0; step < 50 && text.size() - pos >= 2; ++step) {
        if (text[pos] == kGroupSeparator) {
            ++pos;
            continue;
        }
        const QString ai = text.mid(pos, 2);
        pos += 2;
        if (ai == QLatin1String("01")) {
            if (text.size() - pos >= 14) {
                code.gtin = text.mid(pos, 14);
                pos += 14;
            } else {
                // A cut-off GTIN also clears one read earlier and ends the parse.
                code.gtin.reset();
                pos = text.size();
            }
        } else if (ai == QLatin1String("17")) {
            QString date;
            if (text.size() - pos >= 6) {
                date = text.mid(pos, 6);
                pos += 6;
            } else {
                pos = text.size();
            }
            // The date is YYMMDD and its day is not examined, so 270500 still means May 2027. A
            // month such as 13 leaves the expiry as it was, and parsing goes on.
            if (date.size() == 6 && allDigits(date)) {
                const int yy = date.left(2).toInt();
                const int mm = date.mid(2, 2).toInt();
                if (mm >= 1 && mm <= 12) {
                    code.expiryMonth = mm;
                    // 00 to 49 become 2000 to 2049, 50 to 99 become 1950 to 1999.
                    code.expiryYear = yy > 49 ? 1900 + yy : 2000 + yy;
                }
            }
        } else if (ai == QLatin1String("21")) {
            serial = readVariable(pos);
        } else if (ai == QLatin1String("10")) {
            batch = readVariable(pos);
        } else {
            // The length of a field with another identifier is not known here, so the next one
            // cannot be found; what was read so far is kept.
            pos = text.size();
        }
    }

    // The loop takes any 14 characters as the GTIN, so the digits are checked here; otherwise gtin
    // is set while barcode stays none.
    if (code.gtin && code.gtin->size() == 14 && allDigits(*code.gtin))
        code.barcode = code.gtin->startsWith(QLatin1Char('0')) ? code.gtin->mid(1) : *code.gtin;
    if (!serial.isEmpty()) code.serial = serial;
    if (!batch.isEmpty()) code.batch = batch;
    return code;
}

}  // namespace davo
