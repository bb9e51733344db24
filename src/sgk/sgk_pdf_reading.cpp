/*
 * Reads invoices and incoming transfers out of extracted PDF text by pattern matching. An invoice
 * page must give its number, total and prescription line before further fields are read, and a
 * page repeating an earlier number is dropped. A statement is first cut into records at its date
 * lines; each record is then filtered and searched for its amount, invoice and receipt. The
 * compiled patterns are shared between calls, while everything else lives within one call.
 */
#include "sgk/sgk_pdf_reading.h"

#include <QHash>
#include <QRegularExpression>

#include "utils/text_pattern.h"

namespace davo {

namespace {

// Each pattern is compiled on first use and shared by every page after.
#define SGK_PATTERN(name, text)                                                        \
    const QRegularExpression& name() {                                                 \
        static const QRegularExpression re = compileTextPattern(QStringLiteral(text)); \
        return re;                                                                     \
    }

SGK_PATTERN(reInvoiceNo, "Fatura No:\\s*(SGK\\d+)")
SGK_PATTERN(reTotal, "Toplam Ödenecek Tutar\\s*([\\d.,]+)\\s*TL")
SGK_PATTERN(reLine, "(\\d+)\\s*Adet\\s+(.+?)\\s+Reçete Bedeli\\s*([\\d.,]+)\\s*TL")
SGK_PATTERN(rePeriodStart, "Dönem Başlangıcı:\\s*(\\d{2})-(\\d{2})-(\\d{4})")
SGK_PATTERN(reInvoiceDate, "Fatura Tarihi:\\s*(\\d{2})-(\\d{2})-(\\d{4})")
SGK_PATTERN(reEttn, "ETTN:\\s*([0-9a-fA-F-]{36})")
SGK_PATTERN(reFileNo, "Dosya No:\\s*(\\d+)")
SGK_PATTERN(reServiceFee, "Eczane Hizmet Bedeli\\s*([\\d.,]+)\\s*TL")
SGK_PATTERN(rePublicPrice, "Adet Reçete Kamu Fiyatı Toplamı\\s*([\\d.,]+)\\s*TL")
SGK_PATTERN(reDiscount, "Eczane İskontosu\\s*([\\d.,]+)\\s*TL")
SGK_PATTERN(rePatientShare, "Hasta Katılım Payı\\(%10 - %20\\)\\s*([\\d.,]+)\\s*TL")
SGK_PATTERN(reVatIncl, "Vergiler Dahil Reçete Toplam Tutarı\\s*([\\d.,]+)\\s*TL")
SGK_PATTERN(reExamShare, "Muayene Kat\\. Payı\\(Elden\\):\\s*([\\d.,]+)\\s*TL")
SGK_PATTERN(rePresShare, "Reçete Kat\\. Payı\\(Elden\\):\\s*([\\d.,]+)\\s*TL")
SGK_PATTERN(reDateLine, "^\\s*(\\d{2})/(\\d{2})/(\\d{4})\\b")
// An amount with two decimals, read whole: a match never starts inside a run of digits, and
// digits written without separators belong to it, so 1234,56 is 1234,56 and not 234,56.
SGK_PATTERN(reMoney, "(?<!\\d)(\\d{1,3}(?:\\.\\d{3})+,\\d{2}|\\d+,\\d{2})")
SGK_PATTERN(reStatementInvoice, "SGK\\d{10,}")
SGK_PATTERN(reReceipt, "(\\d{3,5})\\s+[A-ZÇĞİÖŞÜa-zçğıöşü]+\\s*[A-ZÇĞİÖŞÜa-zçğıöşü]*\\s*$")
SGK_PATTERN(reBlankRun, "\\s+")

#undef SGK_PATTERN

// Group 1 of the first match, trimmed; none without a match.
std::optional<QString> group1(const QRegularExpression& re, const QString& text) {
    const QRegularExpressionMatch m = re.match(text);
    if (!m.hasMatch()) return std::nullopt;
    return m.captured(1).trimmed();
}

// A missing label and an unreadable amount both give 0, so callers cannot tell either from a
// printed 0.
double amount(const QRegularExpression& re, const QString& text) {
    return parseTrAmount(group1(re, text)).value_or(0.0);
}

// A calendar day from its numbers; a day or month out of range rolls into the next month or year.
QDateTime dayOf(const QString& year, const QString& month, const QString& day) {
    // Starts from 1 January and adds, so 30 February 2025 becomes 1 February plus 29 days, which
    // is 2 March 2025, instead of an invalid date.
    return QDateTime(QDate(year.toInt(), 1, 1).addMonths(month.toInt() - 1).addDays(day.toInt() - 1),
                     QTime(0, 0));
}

QString collapsed(const QString& text) {
    // Skipping empty parts drops leading and trailing white space too, and text of nothing but
    // blanks becomes empty.
    return text.split(reBlankRun(), Qt::SkipEmptyParts).join(QLatin1Char(' '));
}

}  // namespace

std::optional<ParsedInvoice> parseSgkInvoicePage(const QString& page) {
    const std::optional<QString> invoiceNo = group1(reInvoiceNo(), page);
    if (!invoiceNo) return std::nullopt;
    const std::optional<double> total = parseTrAmount(group1(reTotal(), page));
    if (!total) return std::nullopt;
    // One match supplies the count, the group text and the amount, so the three belong to the same
    // printed line; the first such line on the page is taken.
    const QRegularExpressionMatch line = reLine().match(page);
    if (!line.hasMatch()) return std::nullopt;

    ParsedInvoice p;
    p.invoiceNo = *invoiceNo;
    p.totalPayable = *total;
    // A run of digits too long for an int clears ok and gives 0; the page is still accepted.
    bool ok = false;
    const int count = line.captured(1).toInt(&ok);
    p.prescriptionCount = ok ? count : 0;
    p.groupText = line.captured(2).trimmed();
    p.prescriptionAmount = parseTrAmount(line.captured(3)).value_or(0.0);

    // Reordered from day-month-year, so 01-03-2025 gives 2025-03, the form in which periods sort
    // by date as text.
    if (const QRegularExpressionMatch m = rePeriodStart().match(page); m.hasMatch())
        p.period = m.captured(3) + u'-' + m.captured(2);
    if (const QRegularExpressionMatch m = reInvoiceDate().match(page); m.hasMatch())
        p.invoiceDate = dayOf(m.captured(3), m.captured(2), m.captured(1));
    p.ettn = group1(reEttn(), page);
    p.fileNo = group1(reFileNo(), page);

    p.serviceFee = amount(reServiceFee(), page);
    p.publicPriceTotal = amount(rePublicPrice(), page);
    p.discount = amount(reDiscount(), page);
    p.patientShare = amount(rePatientShare(), page);
    p.prescriptionTotalWithVat = amount(reVatIncl(), page);
    p.examinationShareTotal = amount(reExamShare(), page);
    p.prescriptionShareTotal = amount(rePresShare(), page);
    return p;
}

QList<ParsedInvoice> parseSgkInvoicePages(const QStringList& pages) {
    QList<ParsedInvoice> out;
    QHash<QString, qsizetype> seen;
    for (const QString& page : pages) {
        std::optional<ParsedInvoice> p = parseSgkInvoicePage(page);
        // The empty result must be tested first, since the second test reads through it.
        if (!p || seen.contains(p->invoiceNo)) continue;
        // The number is noted before the next line moves the invoice away.
        seen.insert(p->invoiceNo, out.size());
        out.append(std::move(*p));
    }
    return out;
}

QStringList sgkStatementRecords(const QStringList& pages) {
    QStringList records;
    for (const QString& page : pages) {
        // The state starts afresh on each page, so a record does not run over a page break, and
        // lines above the first date line of a page are left out.
        QStringList current;
        bool open = false;
        bool lastWasDate = false;
        const auto close = [&] {
            const QString record = collapsed(current.join(QLatin1Char(' ')));
            if (!record.isEmpty()) records << record;
            current.clear();
        };
        for (const QString& line : page.split(QLatin1Char('\n'))) {
            const bool dateLine = reDateLine().match(line).hasMatch();
            // Of two date lines in a row, the second belongs to the record the first one opened.
            // Without the second test, such a pair would split into a bare date and a record
            // starting at the wrong line.
            if (dateLine && !lastWasDate) {
                if (open) close();
                open = true;
                current << line;
            } else if (open) {
                current << line;
            }
            // Blank lines leave the flag alone, so two date lines with only blank lines between
            // them still count as consecutive.
            if (!line.trimmed().isEmpty()) lastWasDate = dateLine;
        }
        // The last record of a page has no following date line to close it.
        if (open) close();
    }
    return records;
}

QList<ParsedPayment> parseSgkStatement(const QStringList& pages) {
    QList<ParsedPayment> out;
    for (const QString& record : sgkStatementRecords(pages)) {
        // Plain upper-casing: a lower-case "i" becomes "I", so "Sosyal Güvenlik" is not taken.
        const QString upper = record.toUpper();
        if (!upper.contains(QStringLiteral("SOSYAL GÜVENLİK")) && !upper.contains(QLatin1String("SGK")))
            continue;
        const QRegularExpressionMatch date = reDateLine().match(record);
        if (!date.hasMatch()) continue;
        QStringList amounts;
        // Amounts are gathered in reading order, because the choice below goes by position from
        // the end.
        for (auto it = reMoney().globalMatch(record); it.hasNext();) amounts << it.next().captured(1);
        // Guards the index below: with amounts 1.234,56 and 10.000,00 the size is 2, so index 0 is
        // taken and the value is 1234.56.
        if (amounts.size() < 2) continue;
        // The last amount of a statement line is the balance; the one before it what arrived.
        const std::optional<double> value = parseTrAmount(amounts[amounts.size() - 2]);
        // Written as a negated comparison so that a NaN is refused along with zero.
        if (!value || !(*value > 0)) continue;

        ParsedPayment p;
        p.date = dayOf(date.captured(3), date.captured(2), date.captured(1));
        p.amount = *value;
        p.description = record;
        // Needs at least ten digits after SGK, so the bare word in a description is not taken for
        // an invoice number.
        if (const QRegularExpressionMatch m = reStatementInvoice().match(record); m.hasMatch())
            p.invoiceNo = m.captured(0);
        // Looks for digits followed by one or two words at the very end, so a record ending in
        // 4821 GELEN HAVALE gives 4821.
        p.receiptNo = group1(reReceipt(), record);
        out.append(std::move(p));
    }
    return out;
}

}  // namespace davo
