// Feeds arbitrary bytes to the spreadsheet and CSV readers of the pharmacy import: as an .xls,
// as an .xlsx (every worksheet part), as CSV text with both delimiters, and each table that
// comes out through the report recognition, all with the limits the program reads with. A table
// or an exception is an accepted outcome; a crash, a sanitizer report, a hang or one input that
// makes the readers hold more than the 300 MB any outside file may take is not.
//
// Built and run by tests/fuzz/run.sh (see README.md there), straight from the sources so that
// the readers themselves are instrumented.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "pharmacy/pharmacy_export_reader.h"
#include "sanitizer_hooks.h"
#include "utils/csv_decoder.h"
#include "utils/xls_book.h"
#include "utils/xlsx_book.h"

namespace {

// Bytes held now and at most, counted through the sanitizer's allocator hooks.
std::atomic<long long> held{0};
std::atomic<long long> peak{0};

void onAlloc(const volatile void*, std::size_t size) {
    const long long now = held += static_cast<long long>(size);
    long long seen = peak.load();
    while (now > seen && !peak.compare_exchange_weak(seen, now)) {
    }
}

void onFree(const volatile void* p) {
    if (p) held -= static_cast<long long>(__sanitizer_get_allocated_size(const_cast<const void*>(p)));
}

constexpr long long kBudget = 300LL << 20;

void recognise(const davo::CellTable& table) {
    try {
        const davo::ParsedPharmacyFile parsed = davo::parseBotanikRows(table);
        (void)parsed.rowCount();
        (void)parsed.dateRange();
    } catch (const std::exception&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    __sanitizer_install_malloc_and_free_hooks(onAlloc, onFree);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const long long before = held.load();
    peak = before;
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const davo::XlsBook book = davo::XlsBook::read(bytes);
        for (const davo::CellTable& sheet : book.sheets()) recognise(sheet);
    } catch (const std::exception&) {
    }
    try {
        const davo::XlsxBook book = davo::XlsxBook::read(bytes);
        for (const QString& name : book.sheetNames()) recognise(book.rows(name));
    } catch (const std::exception&) {
    }
    const QString text = davo::decodeCsvText(bytes);
    for (QChar delimiter : {QChar(u';'), QChar(u',')}) recognise(davo::decodeCsv(text, delimiter));
    const long long used = peak.load() - before;
    if (used > kBudget) {
        std::fprintf(stderr, "reading %zu bytes held %lld bytes at once\n", size, used);
        std::abort();
    }
    return 0;
}
