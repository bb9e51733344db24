#pragma once

namespace davo {

// What a "\r\n" inside a quoted field becomes. Reading with asLf is reading the input with every
// "\r\n" made "\n" first (outside quotes both end one row).
enum class CsvQuotedCrLf { keep, asLf };

// The rules of one CSV row, for both readers (decodeCsv over text, CsvRowReader over bytes):
// - fields are split at `delimiter`; a row ends at \n, \r or \r\n outside quotes;
// - a field that starts with a double quote runs to the lone closing quote and may hold the
//   delimiter and line breaks (a "\r\n" in it kept, or read as "\n": `crlf`); "" inside it is
//   one quote; a quote that is never closed runs to the end of the input;
// - whatever follows the closing quote before the next delimiter is kept as written, and so is
//   a quote inside an unquoted field.
// Whether a row of empty fields counts is the caller's choice.
//
// `Row` takes the row as it is read: fieldEmpty() (no character in the field being read yet),
// append(from, to) (characters of the input, possibly none), appendQuote() and endField().
// Reads one row from `p` (below `end`) and returns where the next one begins; the last row of
// the input may end without a line break.
template <CsvQuotedCrLf crlf, typename Char, typename Row>
const Char* readCsvRow(const Char* p, const Char* end, Char delimiter, Row& row) {
    while (p < end) {
        const Char c = *p;
        if (c == Char('"') && row.fieldEmpty()) {
            ++p;
            const Char* start = p;
            for (;;) {
                while (p < end && *p != Char('"')) {
                    if (crlf == CsvQuotedCrLf::asLf && *p == Char('\r') && p + 1 < end &&
                        p[1] == Char('\n')) {
                        row.append(start, p);
                        start = p + 1;
                    }
                    ++p;
                }
                row.append(start, p);
                if (p >= end) break;
                if (p + 1 < end && p[1] == Char('"')) {
                    row.appendQuote();
                    p += 2;
                    start = p;
                    continue;
                }
                ++p;
                break;
            }
            continue;
        }
        if (c == delimiter) {
            row.endField();
            ++p;
        } else if (c == Char('\n') || c == Char('\r')) {
            row.endField();
            if (c == Char('\r') && p + 1 < end && p[1] == Char('\n')) ++p;
            return p + 1;
        } else {
            const Char* start = p;
            while (p < end && *p != delimiter && *p != Char('\n') && *p != Char('\r') && *p != Char('"')) ++p;
            if (p == start) ++p;  // a quote inside an unquoted field
            row.append(start, p);
        }
    }
    row.endField();
    return p;
}

}  // namespace davo
