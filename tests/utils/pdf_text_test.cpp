/*
 * Feeds extractPdfPages small PDFs that unfold into huge amounts of work, and checks that each
 * limit ends the reading with a message naming the file while memory stays within a budget. The
 * files are built in layers: deflated makes a compressed content stream, pagesShowing hangs it
 * under one or more pages, and pdfOf numbers the objects and writes the cross-reference table. A
 * correct table matters because the reader should meet the oversized content, not stumble over
 * broken structure. The last test holds the other side: ordinary pages come back whole, and
 * damaged input keeps a message of its own.
 */
#include "utils/pdf_text.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include "support/peak_memory.h"

using namespace davo;
using namespace davo::testing;

namespace {

// `prefix`, then `chunk` `repeats` times, then `suffix`, deflated as one zlib stream without ever
// holding the whole text: a few kilobytes can stand for hundreds of megabytes.
QByteArray deflated(const QByteArray& prefix, const QByteArray& chunk, qint64 repeats,
                    const QByteArray& suffix) {
    // Zeroed on purpose: null allocator fields make zlib use its default ones.
    z_stream z{};
    deflateInit(&z, 9);
    QByteArray out;
    QByteArray block;
    while (block.size() < 65536 && chunk.size() > 0) block += chunk;
    // The block is a whole number of chunks, so repeats can be counted in blocks. "q Q " has 4
    // bytes, so a block holds 16,384 of them; 25,000,000 repeats take 1525 blocks and then 14,400
    // single chunks. An empty chunk gets 1 to avoid dividing by zero.
    const qint64 perBlock = chunk.isEmpty() ? 1 : block.size() / chunk.size();
    auto feed = [&](const QByteArray& in, int flush) {
        z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
        z.avail_in = uInt(in.size());
        char buffer[65536];
        // A full buffer may mean more output is waiting, so deflate runs again until it leaves
        // room. By then the input is used up, and next_in may point at the next piece.
        do {
            z.next_out = reinterpret_cast<Bytef*>(buffer);
            z.avail_out = sizeof buffer;
            deflate(&z, flush);
            out.append(buffer, qsizetype(sizeof buffer - z.avail_out));
        } while (z.avail_out == 0);
    };
    feed(prefix, Z_NO_FLUSH);
    qint64 left = repeats;
    for (; left >= perBlock && !chunk.isEmpty(); left -= perBlock) feed(block, Z_NO_FLUSH);
    for (; left > 0; --left) feed(chunk, Z_NO_FLUSH);
    // Z_FINISH closes the stream, so this call is needed even when the suffix is empty.
    feed(suffix, Z_FINISH);
    deflateEnd(&z);
    return out;
}

// A PDF of numbered objects (the first is the catalog) with a correct cross-reference table.
QByteArray pdfOf(const QList<QByteArray>& objects) {
    QByteArray out = "%PDF-1.4\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Taken before the object is appended, so it is the byte offset where "N 0 obj" starts.
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // The format wants entries of exactly 20 bytes: 10 digits here and 10 more characters,
    // including the blank before the line break.
    for (const qsizetype at : offsets) out += QByteArray::number(at).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

// `pages` pages that all show one content stream (objects: catalog, page tree, font, content,
// then the pages).
QByteArray pagesShowing(int pages, const QByteArray& deflatedContent) {
    QByteArray kids;
    // Pages follow the four fixed objects, so 3 pages give "5 0 R 6 0 R 7 0 R". Adding an object
    // before them means changing this 5.
    for (int i = 0; i < pages; ++i) kids += QByteArray::number(5 + i) + " 0 R ";
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages) + " >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Length " + QByteArray::number(deflatedContent.size()) + " /Filter /FlateDecode >>\nstream\n" +
            deflatedContent + "\nendstream",
    };
    // The pages share object 4, so more pages add work for the reader but hardly any bytes to the
    // file.
    for (int i = 0; i < pages; ++i)
        objects
            << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
               "/Contents 4 0 R >>";
    return pdfOf(objects);
}

// A page of 80 different lines of 100 characters each, none over another.
QByteArray fullPage() {
    QByteArray lines = "BT /F1 6 Tf 20 800 Td\n";
    // Steps of 9 points down from 800 put the last line at 89, still on the page. The letters
    // shift with i, so the lines differ in more than their number.
    for (int i = 0; i < 80; ++i) {
        QByteArray line = "Satir " + QByteArray::number(i).rightJustified(3, '0') + " ";
        while (line.size() < 100) line += char('a' + (line.size() * 7 + i) % 26);
        lines += "(" + line + ") Tj 0 -9 Td\n";
    }
    return lines + "ET\n";
}

}  // namespace

TEST(PdfText, CraftedFilesStopAtTheirBudgetWithTheFileNamed) {
    const QString name = QStringLiteral("fatura.pdf");
    const QString tooBig = QStringLiteral("fatura.pdf: dosya beklenenden çok büyük veya bozuk; okunmadı.");
    PdfTextLimits fewChars;
    fewChars.maxChars = 100'000;  // 20 full pages hold about 160,000
    PdfTextLimits smallPage;
    smallPage.maxPageChars = 5'000;  // a full page holds about 8,000
    PdfTextLimits quick;
    quick.maxMilliseconds = 300;
    PdfTextLimits smallFile;
    smallFile.maxFileBytes = 1000;
    QByteArray nested;
    // Repeated 5 times below, this opens a million arrays and closes none.
    for (int i = 0; i < 200000; ++i) nested += '[';

    struct Case {
        const char* name;
        QByteArray pdf;
        PdfTextLimits limits;
        std::optional<QString> message;  // none: any outcome will do, within the memory budget
    } cases[] = {
        // Thirty-two million characters drawn over each other, from some 100 KB of file.
        {"text shown millions of times",
         pagesShowing(
             1, deflated("BT /F1 10 Tf 100 700 Td\n", "(ABCDEFGHIJKLMNOP) Tj 0 0 Td\n", 2'000'000, "ET\n")),
         {},
         tooBig},
        {"more pages than a document of its kind has",
         pagesShowing(600, deflated("", "", 0, "BT ET")),
         {},
         tooBig},
        {"characters of the file", pagesShowing(20, deflated(fullPage(), "", 0, "")), fewChars, tooBig},
        {"characters of one page", pagesShowing(1, deflated(fullPage(), "", 0, "")), smallPage, tooBig},
        // Operators that draw nothing, for as long as the reader lets them.
        {"wall time", pagesShowing(1, deflated("", "q Q ", 25'000'000, "")), quick, tooBig},
        {"larger than the files it reads", pagesShowing(1, deflated(fullPage(), "", 0, "")), smallFile,
         tooBig},
        {"deeply nested arrays",
         pagesShowing(1, deflated("BT /F1 10 Tf ", nested, 5, " TJ ET")),
         {},
         std::nullopt},
    };
    for (const Case& c : cases) {
        const auto outcome = runMeasured([&] { extractPdfPages(c.pdf, name, c.limits); });
        // Stops here when there is no outcome, because the checks below dereference it.
        ASSERT_TRUE(outcome) << c.name;
        if (c.message) {
            EXPECT_EQ(outcome->message, *c.message) << c.name;
        }
        EXPECT_LT(outcome->peakGrowth, kPeakBudgetBytes) << c.name;
    }
}

TEST(PdfText, PagesWithinTheBudgetReadWholeAndDamageKeepsItsOwnMessage) {
    const QStringList pages = extractPdfPages(pagesShowing(3, deflated(fullPage(), "", 0, "")), "ekstre.pdf");
    ASSERT_EQ(pages.size(), 3);
    EXPECT_TRUE(pages[2].contains(QStringLiteral("Satir 079"))) << pages[2].left(200).toStdString();
    // 80 lines of 100 characters are 8000 already; the breaks between them bring it above that.
    EXPECT_GT(pages[0].size(), 8000);

    auto failure = [](const QByteArray& bytes) {
        try {
            extractPdfPages(bytes, QStringLiteral("x.pdf"));
        } catch (const PdfTextException& e) {
            return e.message();
        }
        // Reached only when nothing was thrown; the text can't match the expected message, so the
        // comparison fails readably.
        return QStringLiteral("(okundu)");
    };
    EXPECT_EQ(failure("bu bir PDF değil"), QStringLiteral("PDF okunamadı: belge açılamadı"));
    EXPECT_EQ(failure({}), QStringLiteral("PDF okunamadı: belge açılamadı"));
}
