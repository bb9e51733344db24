/*
 * Builds petition PDFs from template text and reads them back to check wording, page numbers,
 * tables and orientation. The tests get their document from petition(), read its text with
 * extractPdfPages and use firstPage() where page size or metadata matter. In the template,
 * bracketed placeholders become dotted lines or tick boxes, and the "BİLİNMESİ GEREKENLER" heading
 * starts a part that is not printed.
 */
#include "kb/pdf_dilekce.h"

#include <gtest/gtest.h>
#include <poppler-document.h>
#include <poppler-page.h>
#include <qcoro/qcorotask.h>

#include <QDir>
#include <QFile>
#include <memory>

#include "kb/pdf_export.h"
#include "utils/pdf_text.h"

using namespace davo;

namespace {

// Set DAVO_PDF_DUMP to a folder to keep the documents for looking at them.
void keep(const QByteArray& pdf, const QString& name) {
    const QString dir = qEnvironmentVariable("DAVO_PDF_DUMP");
    if (dir.isEmpty()) return;
    // QFile creates no folders, so the named one must exist already; if opening fails, nothing is
    // written and the test carries on.
    QFile f(QDir(dir).filePath(name));
    if (f.open(QIODevice::WriteOnly)) f.write(pdf);
}

QByteArray petition(const QString& body, const QString& title = QStringLiteral("Dilekçe")) {
    // Runs an event loop until the asynchronous build is done, so the tests can stay synchronous.
    return QCoro::waitFor(buildDilekcePdfFromAssets(body, title));
}

struct PageInfo {
    double width = 0, height = 0;
    QString title, creator;
};

PageInfo firstPage(const QByteArray& pdf) {
    // Poppler does not copy the raw bytes, so pdf has to outlive doc. page is declared after doc
    // and is therefore destroyed before it.
    std::unique_ptr<poppler::document> doc(
        poppler::document::load_from_raw_data(pdf.constData(), int(pdf.size())));
    std::unique_ptr<poppler::page> page(doc->create_page(0));
    const poppler::rectf r = page->page_rect();
    auto text = [](const poppler::ustring& s) {
        // The byte array carries no closing zero, so its size has to be passed along.
        const poppler::byte_array utf8 = s.to_utf8();
        return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
    };
    return {r.width(), r.height(), text(doc->get_title()), text(doc->info_key("Creator"))};
}

const QString kPetition = QStringLiteral(
    "İL SAĞLIK MÜDÜRLÜĞÜNE\n"
    "[İL]\n"
    "\n"
    "Sayın [KURUM ADI]\n"
    "Eczanemizin nöbet muafiyeti için gereğini arz ederim.\n"
    "Onay: [ ]\n"
    "Kabul ediyorum: [EVET / HAYIR]\n"
    "\n"
    "[TARİH]\n"
    "[AD SOYAD]\n"
    "\n"
    "EKLER:\n"
    "1. Ruhsat\n"
    "\n"
    "BİLİNMESİ GEREKENLER\n"
    "Bu satır basılmaz.\n");

}  // namespace

TEST(DilekcePdf, OnePagePetitionLaidOutWithoutFooter) {
    const QByteArray pdf = petition(kPetition, "Nöbet muafiyeti");
    keep(pdf, "dilekce.pdf");
    const QStringList pages = extractPdfPages(pdf);
    ASSERT_EQ(pages.size(), 1);
    const QString page = pages[0];
    EXPECT_TRUE(page.contains("İL SAĞLIK MÜDÜRLÜĞÜNE"));
    // A named placeholder turns into 40 dots followed by its name in lower case, so the reader
    // still knows what to fill in.
    EXPECT_TRUE(page.contains(QString(40, '.') + " (kurum adı)"));
    // An empty pair of brackets in running text becomes a line of 18 dots; in a table cell the
    // same brackets give a tick box, as the table test shows.
    EXPECT_TRUE(page.contains("Onay: " + QString(18, '.')));
    // Text extraction may fold the three spaces between the boxes into one, so either form is
    // accepted.
    EXPECT_TRUE(page.contains(QStringLiteral("☐ Evet   ☐ Hayır")) ||
                page.contains(QStringLiteral("☐ Evet ☐ Hayır")))
        << page.toStdString();
    EXPECT_TRUE(page.contains("..../..../20...."));
    EXPECT_TRUE(page.contains("EKLER:"));
    EXPECT_FALSE(page.contains("basılmaz"));
    // A petition that fits on one page carries no page number.
    EXPECT_FALSE(page.contains("1 / 1"));
    const PageInfo info = firstPage(pdf);
    EXPECT_LT(info.width, info.height);
    EXPECT_EQ(info.title, "Nöbet muafiyeti");
    EXPECT_EQ(info.creator, "DAVO");
}

TEST(DilekcePdf, LongPetitionNumbersItsPages) {
    QString body = QStringLiteral("İL SAĞLIK MÜDÜRLÜĞÜNE\n\n");
    for (int i = 0; i < 45; ++i)
        body += QStringLiteral(
                    "%1. gerekçe paragrafı: eczanenin durumu ayrıntılı olarak anlatılır [AÇIKLAMA]\n\n")
                    .arg(i);
    const QStringList pages = extractPdfPages(petition(body));
    // The exact count depends on how the text flows, so only a second page is required. The loop
    // then takes the total from the document itself.
    ASSERT_GE(pages.size(), 2);
    for (int i = 0; i < pages.size(); ++i)
        EXPECT_TRUE(pages[i].contains(QStringLiteral("%1 / %2").arg(i + 1).arg(pages.size()))) << i;
}

TEST(DilekcePdf, TablesRepeatTheirHeaderAndWideRowsTurnThePage) {
    QString body = QStringLiteral("NÖBET ÇİZELGESİ\n\n|Gün|Eczane|Adres|İmza|\n|---|---|---|---|\n");
    for (int i = 1; i <= 80; ++i) body += QStringLiteral("|%1|[ECZANE ADI]||[ ]|\n").arg(i);
    const QByteArray tall = petition(body);
    keep(tall, "dilekce_tablo.pdf");
    const QStringList pages = extractPdfPages(tall);
    ASSERT_GE(pages.size(), 2);
    // The body rows never spell "Eczane" this way, their placeholder being in capitals, so finding
    // it on every page shows that the header row was repeated.
    for (const QString& page : pages) EXPECT_TRUE(page.contains("Eczane")) << page.toStdString();
    EXPECT_TRUE(pages[0].contains(QStringLiteral("☐")));
    const PageInfo portrait = firstPage(tall);
    EXPECT_LT(portrait.width, portrait.height);

    // Six columns still fit an upright page; the seventh turns it to landscape.
    const QByteArray six = petition("|A|B|C|D|E|F|\n|1|2|3|4|5|6|");
    EXPECT_LT(firstPage(six).width, firstPage(six).height);
    const QByteArray seven = petition("|A|B|C|D|E|F|G|\n|1|2|3|4|5|6|7|");
    keep(seven, "dilekce_genis.pdf");
    EXPECT_GT(firstPage(seven).width, firstPage(seven).height);
    // The last column must not fall off the edge of the turned page.
    EXPECT_TRUE(extractPdfPages(seven).value(0).contains("G"));
}

TEST(DilekcePdf, EmptyTemplateGivesAnEmptyPage) {
    // The unprinted heading comes first, so nothing is left to print; the result is still a valid
    // document with one blank page.
    const QStringList pages = extractPdfPages(petition("BİLİNMESİ GEREKENLER\nyalnızca açıklama"));
    ASSERT_EQ(pages.size(), 1);
    EXPECT_TRUE(pages[0].trimmed().isEmpty());
}
