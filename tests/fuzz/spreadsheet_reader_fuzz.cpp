// Feeds arbitrary bytes to the spreadsheet and CSV readers of the pharmacy import: as an .xls,
// as an .xlsx (every worksheet part), as CSV text with both delimiters, and each table that
// comes out through the report recognition. A table or an exception is an accepted outcome; a
// crash, a sanitizer report or a hang is not.
//
// tests/CMakeLists.txt builds it when the compiler is clang, linked against davo_core as built
// for the project. For a run that instruments the readers themselves:
//   clang++-14 -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -Isrc -fPIC \
//       $(pkg-config --cflags Qt6Core libzip) tests/fuzz/spreadsheet_reader_fuzz.cpp \
//       src/utils/xls_book.cpp src/utils/xlsx_book.cpp src/utils/csv_decoder.cpp \
//       src/pharmacy/pharmacy_export_reader.cpp src/pharmacy/parsed_pharmacy_file.cpp \
//       src/pharmacy/pharmacy_data.cpp \
//       $(pkg-config --libs Qt6Core libzip) -o /tmp/spreadsheet_reader_fuzz
//   mkdir -p /tmp/sheet-corpus && cp tests/pharmacy/fixtures/reports/* /tmp/sheet-corpus/
//   /tmp/spreadsheet_reader_fuzz -max_total_time=300 /tmp/sheet-corpus

#include <cstddef>
#include <cstdint>
#include <exception>

#include "pharmacy/pharmacy_export_reader.h"
#include "utils/csv_decoder.h"
#include "utils/xls_book.h"
#include "utils/xlsx_book.h"

namespace {

void recognise(const davo::CellTable& table) {
    try {
        const davo::ParsedPharmacyFile parsed = davo::parseBotanikRows(table);
        (void)parsed.rowCount();
        (void)parsed.dateRange();
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const davo::XlsBook book = davo::XlsBook::read(bytes);
        for (const davo::CellTable& sheet : book.sheets()) recognise(sheet);
    } catch (const std::exception&) {
    }
    try {
        davo::XlsxLimits limits;
        limits.maxEntryBytes = 16 << 20;  // the fuzzer's memory limit is lower than a real run's
        limits.maxCells = 1'000'000;
        const davo::XlsxBook book = davo::XlsxBook::read(bytes, limits);
        for (const QString& name : book.sheetNames()) recognise(book.rows(name));
    } catch (const std::exception&) {
    }
    const QString text = davo::decodeCsvText(bytes);
    for (QChar delimiter : {QChar(u';'), QChar(u',')}) recognise(davo::decodeCsv(text, delimiter));
    return 0;
}
