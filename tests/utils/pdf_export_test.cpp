/*
 * Renders notes, branches of notes and tables to PDF, then reads the pages back with
 * extractPdfPages and checks the text a reader would find. The builders are coroutines, so the
 * tests drive them with QCoro::waitFor; the smaller pieces, such as text chunking, column widths
 * and the background thresholds, are called directly. Where spacing matters instead of text,
 * wordMiddles asks poppler for word positions. The asset root is shared by the process, so the
 * test that moves it has to put it back before real fonts are loaded again.
 */
#include "kb/pdf_export.h"

#include <gtest/gtest.h>
#include <poppler-document.h>
#include <poppler-page.h>
#include <qcoro/qcorotask.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

#include "utils/pdf_text.h"
#include "utils/platform/asset_bundle.h"
#include "utils/table_pdf_export.h"

using namespace davo;

namespace {

const QString kTurkish = QStringLiteral("Şişli İğdır çağ ığüşöç ÇĞİÖŞÜ");

// Set DAVO_PDF_DUMP to a folder to keep the documents for looking at them.
void keep(const QByteArray& pdf, const QString& name) {
    // Without the variable nothing is written; a file that can't be opened is skipped without
    // failing the test.
    const QString dir = qEnvironmentVariable("DAVO_PDF_DUMP");
    if (dir.isEmpty()) return;
    QFile f(QDir(dir).filePath(name));
    if (f.open(QIODevice::WriteOnly)) f.write(pdf);
}

int occurrences(const QString& haystack, const QString& needle) {
    return int(haystack.count(needle));
}

// The leading number makes each sentence distinct, so a test can look for one particular line,
// such as "39. Varfarin".
QString sentence(int i) {
    return QStringLiteral(
               "%1. Varfarin ile NSAİİ birlikte kullanıldığında kanama riski artar; INR yakından "
               "izlenmelidir. Şurup ve öksürük ilaçlarında ğ, ı, İ ve ş harfleri doğru görünmeli.")
        .arg(i);
}

// A note body that fills exactly `pages` pages.
QString bodyFilling(int pages, const QString& title) {
    QStringList lines;
    // Adds one sentence at a time and renders the whole note again until the page count first
    // matches, so the last page may be nearly empty. If 399 sentences never give that count the
    // result is empty, which the caller has to check. The title must be the one used later, since
    // it takes up space as well.
    for (int n = 1; n < 400; ++n) {
        lines << sentence(n);
        const QByteArray pdf = renderNotePdf({lines.join("\n"), loadPdfFontBytesNow(), title});
        if (extractPdfPages(pdf).size() == pages) return lines.join("\n");
    }
    return QString();
}

// Vertical middle of each word on the first page, in points from the top.
QMap<QString, double> wordMiddles(const QByteArray& pdf) {
    // Keyed by the word itself, and insert replaces, so a repeated word keeps the position listed
    // last. A heading stands in the contents as well as in the body, so its body position counts
    // only when poppler lists it later.
    QMap<QString, double> out;
    // poppler reads from the caller's bytes, so pdf must outlive doc. The page is declared after
    // doc and is therefore destroyed before it.
    std::unique_ptr<poppler::document> doc(
        poppler::document::load_from_raw_data(pdf.constData(), int(pdf.size())));
    std::unique_ptr<poppler::page> page(doc->create_page(0));
    for (const poppler::text_box& box : page->text_list()) {
        const poppler::byte_array utf8 = box.text().to_utf8();
        const poppler::rectf r = box.bbox();
        out.insert(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())), r.y() + r.height() / 2);
    }
    return out;
}

}  // namespace

TEST(ChunkTextForPdf, CutsAsTheLayoutNeeds) {
    // A word with no blank to cut at is split hard at 800 characters: 2000 gives 800, 800 and 400.
    const QString longWord(2000, QChar('a'));
    EXPECT_EQ(chunkTextForPdf(longWord),
              QStringList({QString(800, 'a'), QString(800, 'a'), QString(400, 'a')}));

    // 801 characters of words no longer than 800: cut at a blank.
    const QString words = QString(500, 'b') + " " + QString(300, 'c');
    ASSERT_EQ(words.size(), 801);
    // The blank at the cut belongs to neither piece, so 801 characters come back as 500 and 300.
    EXPECT_EQ(chunkTextForPdf(words), QStringList({QString(500, 'b'), QString(300, 'c')}));

    // 31 lines of 5 characters with 30 breaks make only 185 characters, so the line limit does the
    // cutting here: 30 lines, hence 29 breaks, then the last one alone.
    QStringList shortLines;
    for (int i = 0; i < 31; ++i) shortLines << "satır";
    const QStringList byLines = chunkTextForPdf(shortLines.join("\n"));
    ASSERT_EQ(byLines.size(), 2);
    EXPECT_EQ(byLines[0].count('\n'), 29);
    EXPECT_EQ(byLines[1], "satır");

    // 500 + 1 + 500 is 1001 characters, over the limit, so the line break becomes the cut.
    EXPECT_EQ(chunkTextForPdf(QString(500, 'x') + "\n" + QString(500, 'y')).size(), 2);
    EXPECT_EQ(chunkTextForPdf(""), QStringList({""}));
    // Blank text still gives one empty piece, never an empty list.
    EXPECT_EQ(chunkTextForPdf("  \n\n "), QStringList({""}));
    EXPECT_EQ(chunkTextForPdf("Bkz. [[bkz:Kanama riski::m:n12]] notu"),
              QStringList({"Bkz. Kanama riski notu"}));
}

TEST(PdfWorkPlace, SizeRules) {
    // The limits belong to the foreground side: 2000 characters or 40 rows stay there, and one
    // more moves the work.
    EXPECT_FALSE(notePdfInBackground(QString(2000, 'a')));
    EXPECT_TRUE(notePdfInBackground(QString(2001, 'a')));
    EXPECT_FALSE(tablePdfInBackground(40));
    EXPECT_TRUE(tablePdfInBackground(41));
}

TEST(TableColumnWidths, ClampedLongestText) {
    // The longest text per column, kept between 8 and 40: "abc" has 3 and is raised to 8, 100 is
    // cut to 40, and 11 stays. The second row has one cell, so missing cells must be tolerated.
    const QList<QStringList> rows = {{"abc", QString(100, 'x'), "12345678901"}, {"de"}};
    EXPECT_EQ(tableColumnWidths({"No", "Açıklama", "Tutar"}, rows), QList<int>({8, 40, 11}));
}

TEST(NotePdf, ThreePagesWithFootersHeaderAndTurkishLetters) {
    const QString title = "Antikoagülan Notu " + kTurkish;
    const QString body = bodyFilling(3, title);
    ASSERT_FALSE(body.isEmpty());
    // bodyFilling measured with renderNotePdf; the public path must lay the same body out on the
    // same three pages.
    const QByteArray pdf = QCoro::waitFor(buildNotePdf(body, title));
    keep(pdf, "note.pdf");
    const QStringList pages = extractPdfPages(pdf);
    ASSERT_EQ(pages.size(), 3);
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(pages[i].contains(QStringLiteral("%1 / 3").arg(i + 1))) << i;
        // Page 1 shows the title once (as the title); later pages once (as the header).
        EXPECT_EQ(occurrences(pages[i], title), 1) << i;
    }
    EXPECT_TRUE(pages[0].contains(kTurkish));
    EXPECT_TRUE(pages[0].contains("ğ, ı, İ ve ş harfleri"));
}

TEST(NotePdf, FallbackFontCarriesMissingSymbols) {
    // The staff of Asclepius and the ballot box are not in Noto Sans; DejaVu Sans has them.
    const QString symbols = QStringLiteral("Uyarı \u2695 \u2610 işaretli");
    const QByteArray pdf = QCoro::waitFor(buildNotePdf(symbols, "Simgeler"));
    keep(pdf, "symbols.pdf");
    // value(0) yields an empty string when there are no pages, so the check fails instead of
    // crashing.
    EXPECT_TRUE(extractPdfPages(pdf).value(0).contains(symbols));
    // Extracted text doesn't tell which font drew it, so the font's name is looked up in the raw
    // bytes.
    EXPECT_TRUE(pdf.contains("DejaVuSans"));
}

TEST(NotePdf, EmptyBodyGivesTitleOnOnePage) {
    const QByteArray pdf = QCoro::waitFor(buildNotePdf("", "Boş not"));
    const QStringList pages = extractPdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("Boş not"));
    EXPECT_TRUE(pages[0].contains("1 / 1"));
}

TEST(NotePdf, LongBodyRendersInTheBackground) {
    QStringList lines;
    for (int i = 0; i < 40; ++i) lines << sentence(i);
    // Guards the premise: a shorter body would stay in the foreground and this test would no
    // longer cover the background path.
    ASSERT_TRUE(notePdfInBackground(lines.join("\n")));
    const QStringList pages = extractPdfPages(QCoro::waitFor(buildNotePdf(lines.join("\n"), "Uzun")));
    EXPECT_GE(pages.size(), 1);
    // Sentences run from 0 to 39, so this is the last one; finding it shows the end wasn't lost.
    EXPECT_TRUE(pages.join("").contains("39. Varfarin"));
}

TEST(BranchPdf, ContentsHeadingsAndSources) {
    // An entry without text is a heading; the optional last value is its source.
    QList<BranchExportEntry> entries = {
        {0, "Kardiyoloji", std::nullopt, std::nullopt},
        {1, "Antikoagülanlar", std::nullopt, std::nullopt},
        {2, "Varfarin", sentence(1), QString("TİTCK KÜB, 2023")},
        {2, "Apiksaban", sentence(2), std::nullopt},
        {1, "Şeker İlaçları", std::nullopt, std::nullopt},
    };
    // Enough entries to spill past the first page, which the running header check on pages[1]
    // needs.
    for (int i = 0; i < 60; ++i)
        entries.append({2, QStringLiteral("Madde %1").arg(i), sentence(i), std::nullopt});
    const QByteArray pdf = QCoro::waitFor(buildBranchPdf(entries, "Kardiyoloji dalı"));
    keep(pdf, "branch.pdf");
    const QStringList pages = extractPdfPages(pdf);
    ASSERT_GE(pages.size(), 2);
    // Headings don't count: 2 drugs plus the 60 added entries make 62.
    EXPECT_TRUE(pages[0].contains("62 içerik"));
    EXPECT_TRUE(pages[0].contains("İçindekiler"));
    // Headings stand in the contents and again in the body.
    EXPECT_EQ(occurrences(pages.join("\n"), "Şeker İlaçları"), 2);
    EXPECT_TRUE(pages[0].contains("Kaynak: TİTCK KÜB, 2023"));
    EXPECT_EQ(occurrences(pages[0], "Kardiyoloji dalı"), 1);
    EXPECT_EQ(occurrences(pages[1], "Kardiyoloji dalı"), 1);
    // One arg call fills both markers, since QString replaces each occurrence of the lowest
    // number: with 5 pages this looks for "5 / 5".
    EXPECT_TRUE(pages.last().contains(QStringLiteral("%1 / %1").arg(pages.size())));
}

TEST(BranchPdf, SpaceBeforeAHeadingAddsToTheSpaceAfterAnEntry) {
    // Entry titles and depth-3 headings share bold 11 points, so only the spacing differs: an
    // entry ends with 4 + 10 points and a heading starts with 10 more; a heading ends with 6.
    const QList<BranchExportEntry> entries = {
        {2, "Alfa", QString("alfametin"), std::nullopt},
        {2, "Beta", QString("betametin"), std::nullopt},
        {3, "Gama", std::nullopt, std::nullopt},
        {3, "Delta", std::nullopt, std::nullopt},
        {2, "Epsilon", QString("epsilonmetin"), std::nullopt},
    };
    // The bodies are single words so that wordMiddles can find them by name.
    const QMap<QString, double> y = wordMiddles(QCoro::waitFor(buildBranchPdf(entries, "Dal")));
    const double entryAfterEntry = y["Beta"] - y["alfametin"];
    const double headingAfterEntry = y["Gama"] - y["betametin"];
    // Subtracting two gaps cancels the line heights. If the larger spacing won instead of both
    // adding up, 14 against 10 would leave a difference of 0 here, and 10 against 6 would leave 4
    // below.
    EXPECT_NEAR(headingAfterEntry - entryAfterEntry, 10, 1);
    const double headingAfterHeading = y["Delta"] - y["Gama"];
    const double entryAfterHeading = y["Epsilon"] - y["Delta"];
    EXPECT_NEAR(headingAfterHeading - entryAfterHeading, 10, 1);
}

TEST(BranchPdf, HeadingsOnly) {
    const QList<BranchExportEntry> entries = {{0, "Boş kök", std::nullopt, std::nullopt},
                                              {1, "Boş alt", std::nullopt, std::nullopt}};
    const QStringList pages = extractPdfPages(QCoro::waitFor(buildBranchPdf(entries, "Dal")));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].contains("0 içerik"));
    EXPECT_FALSE(pages[0].contains("Kaynak"));
    EXPECT_EQ(occurrences(pages[0], "Boş alt"), 2);
}

TEST(TablePdf, HeaderRowRepeatsOnEveryPage) {
    QList<QStringList> rows;
    for (int i = 0; i < 120; ++i)
        rows << QStringList{QString::number(i + 1), QStringLiteral("Ürün %1 çğışöü").arg(i), "12,50"};
    rows << QStringList{"121"};  // shorter than the headers
    const QByteArray pdf = QCoro::waitFor(
        buildTablePdf({"Sıra", "Ürün adı", "Fiyat (TL)"}, rows, QString("Aralık 2026"), "Stok listesi"));
    keep(pdf, "table.pdf");
    const QStringList pages = extractPdfPages(pdf);
    ASSERT_GE(pages.size(), 3);
    for (int i = 0; i < pages.size(); ++i) {
        EXPECT_TRUE(pages[i].contains("Ürün adı")) << i;
        EXPECT_TRUE(pages[i].contains(QStringLiteral("%1 / %2").arg(i + 1).arg(pages.size()))) << i;
    }
    EXPECT_EQ(occurrences(pages.join("\n"), "Stok listesi"), 1);  // no running header on tables
    EXPECT_TRUE(pages[0].contains("Aralık 2026"));
    // The numbered rows stop at 120, so "121" can come only from the short row, which must be
    // drawn despite its missing cells.
    EXPECT_TRUE(pages.last().contains("121"));
    EXPECT_TRUE(pages[1].contains("çğışöü"));
}

TEST(PdfFonts, MissingOrBrokenFontsFailClearly) {
    QTemporaryDir empty;
    // Earlier tests may already have loaded the fonts in this process, so the new root has to take
    // effect even then.
    AssetBundle::setRoot(empty.path());
    // Awaited the way a screen awaits it; the error must arrive, not an empty document.
    auto attempt = []() -> QCoro::Task<QString> {
        try {
            const QByteArray pdf = co_await buildNotePdf("metin", "başlık");
            co_return QStringLiteral("no error, %1 bytes").arg(pdf.size());
        } catch (const std::exception& e) {
            co_return QString::fromUtf8(e.what());
        }
    };
    EXPECT_TRUE(QCoro::waitFor(attempt()).contains("NotoSans-Regular.ttf"));
    // Must come before loadPdfFontBytesNow, which needs the real fonts back.
    AssetBundle::setRoot(QString());
    PdfFontBytes broken = loadPdfFontBytesNow();
    // Only the bold face is damaged, so toFonts has to check more than the regular one.
    broken.bold = "no font";
    EXPECT_THROW(toFonts(broken), std::runtime_error);
}

TEST(ExtractPdfPages, NotAPdf) {
    try {
        extractPdfPages("bu bir PDF değil");
        ADD_FAILURE() << "no error";
    } catch (const PdfTextException& e) {
        EXPECT_TRUE(e.message().startsWith("PDF okunamadı: ")) << e.message().toStdString();
    }
}
