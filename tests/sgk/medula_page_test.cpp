// Reading the portal's invoice table out of a page, and which addresses the portal screen opens.
#include <gtest/gtest.h>

#include <QUrl>

#include "sgk/html_tables.h"
#include "sgk/medula_portal.h"
#include "sgk/sgk_invoice_list.h"

using namespace davo;

namespace {

// A table has to offer both columns to count as an invoice table; one with an invoice number but
// no total is passed over.
const QSet<QString> kInvoiceFields{SgkListField::invoiceNo, SgkListField::total};

QString table(const QStringList& rows) {
    return QStringLiteral("<table>") + rows.join(QString()) + QStringLiteral("</table>");
}
// Cells go in as raw HTML, so cases can pass tags and entities. The two-argument arg() replaces
// both markers in one pass, which leaves a percent sign inside a cell untouched.
QString row(const QStringList& cells, const QString& tag = QStringLiteral("td")) {
    QString out = QStringLiteral("<tr>");
    for (const QString& c : cells) out += QStringLiteral("<%1>%2</%1>").arg(tag, c);
    return out + QStringLiteral("</tr>");
}

// One input page with the expected result of both steps, parsing and header search. The found
// index refers to the first parsed table, so a case that expects a hit must have it there.
struct ReaderCase {
    const char* name;
    QString html;
    QList<HtmlTable> tables;  // what parseHtmlTables gives
    int found;                // index of the first row of the table findTableWith gives; -1 none
};

TEST(HtmlTables, ReadsTablesAsThePortalWritesThem) {
    const QString header = row({"Fatura No", "Toplam Tutar"}, "th");
    const QString data = row({"SGK1", "1.234,50"});
    const QString title = row({"Fatura Listesi", "Mart"});
    // The cases fix the limits of the reader. The header is looked for in the first three rows,
    // and in a two-row table only in the first, so that a row is left below it. Entities are
    // decoded in one round: "&amp;lt;" becomes the text "&lt;" and not "<". In the nested case the
    // cells of the layout table run into the invoice header, which is why "Menü" stands before
    // "Fatura No".
    const QList<ReaderCase> cases = {
        {"a layout table around the invoice table is one table, cut at the inner closing tag",
         "<table class='sayfa'><tr><td>Menü</td><td>" + table({header, data}) + "</td></tr></table>",
         {{{"Menü", "Fatura No", "Toplam Tutar"}, {"SGK1", "1.234,50"}}},
         0},
        {"a table inside a script is not read",
         "<script>var t = '" + table({header, data}) + "';</script><STYLE>td{}</STYLE><p>yok</p>",
         {},
         -1},
        {"a header in the third row is found",
         table({title, row({"Eczane", "Ankara"}), header, data}),
         {{{"Fatura Listesi", "Mart"},
           {"Eczane", "Ankara"},
           {"Fatura No", "Toplam Tutar"},
           {"SGK1", "1.234,50"}}},
         2},
        {"a header in the fourth row is not",
         table({title, title, title, header, data}),
         {{{"Fatura Listesi", "Mart"},
           {"Fatura Listesi", "Mart"},
           {"Fatura Listesi", "Mart"},
           {"Fatura No", "Toplam Tutar"},
           {"SGK1", "1.234,50"}}},
         -1},
        {"in a table of two rows only the first row can be the header",
         table({title, header}),
         {{{"Fatura Listesi", "Mart"}, {"Fatura No", "Toplam Tutar"}}},
         -1},
        {"a two-row table with its header first",
         table({header, data}),
         {{{"Fatura No", "Toplam Tutar"}, {"SGK1", "1.234,50"}}},
         0},
        {"entities: the ampersand last and once, no-break spaces as blanks, tags as blanks",
         table({row({"A&amp;lt;B&nbsp;&nbsp;C", QStringLiteral("1\u00A0234 &quot;x&quot; &#39;y&#39; &gt;")}),
                row({"<b>kalın</b><br>satır", "\n  iki\t boşluk  "})}),
         {{{"A&lt;B C", "1 234 \"x\" 'y' >"}, {"kalın satır", "iki boşluk"}}},
         -1},
        {"rows without cells are dropped; a table needs two rows and one row of two cells",
         table({"<tr></tr>", row({"tek"}), row({"hücre"})}) + table({row({"a", "b"})}) +
             "<TABLE border=1><TR><TD>x</TD><TD>y</TD></TR><tr><th>z</th></tr></TABLE>",
         {{{"x", "y"}, {"z"}}},
         -1},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QList<HtmlTable> tables = parseHtmlTables(c.html);
        EXPECT_EQ(tables, c.tables);
        const std::optional<HtmlTable> found = findTableWith(tables, kInvoiceFields);
        // Stops at a mismatch, before the found table is compared.
        ASSERT_EQ(found.has_value(), c.found >= 0);
        if (found) {
            // The result starts at the header row and the rows above it are dropped. With found =
            // 2 the title row and the pharmacy row are gone and "Fatura No" comes first.
            EXPECT_EQ(*found, tables.first().mid(c.found));
        }
    }
}

TEST(HtmlTables, FindsTheFirstTableWithTheHeaderAndWritesCsv) {
    // The second and third tables both have the two columns, so the test also proves that the
    // earlier one wins. Here "Tutar" alone is enough to be recognised as the total.
    const QList<HtmlTable> tables = {
        {{"Fatura No", "Açıklama"}, {"1", "x"}},  // no total
        {{"Fatura No", "Tutar", "Açıklama"}, {"SGK7", "10,00", "A grubu; ayakta"}, {"SGK8", "5", "\"özel\""}},
        {{"Fatura No", "Tutar"}, {"SGK9", "1,00"}},
    };
    const std::optional<HtmlTable> found = findTableWith(tables, kInvoiceFields);
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, tables[1]);
    // Cells are separated by semicolons, so the decimal comma in "10,00" needs no quotes. A cell
    // holding a semicolon or a quote is quoted, with inner quotes doubled, and no line break
    // follows the last row.
    EXPECT_EQ(
        tableToCsv(*found),
        QStringLiteral("Fatura No;Tutar;Açıklama\nSGK7;10,00;\"A grubu; ayakta\"\nSGK8;5;\"\"\"özel\"\"\""));
    // None of the tables has a column for this field, so the search gives no value.
    EXPECT_FALSE(findTableWith(tables, {SgkListField::ettn}));
}

TEST(HtmlTables, InvoicesOfAPortalPage) {
    // The invoice table sits inside a layout table that has a row of its own above it, and the
    // header contains a no-break space. Both must be handled before the columns can be recognised.
    const QString page = QStringLiteral(
        "<html><body><table id='duzen'><tr><td><img src='logo.png'></td><td>Eczane Provizyon</td></tr>"
        "<tr><td><table class='liste'><thead><tr><th>Fatura&nbsp;No</th><th>Dönem</th><th>Açıklama</th>"
        "<th>Toplam Ödenecek Tutar</th></tr></thead><tbody>"
        "<tr><td>SGK2024001</td><td>2024/3</td><td>A Grubu; Ayakta</td><td>12.345,67</td></tr>"
        "<tr><td>SGK2024002</td><td>2024/3</td><td>Tüp &amp; Bez</td><td>1.000,00</td></tr>"
        "<tr><td></td><td>Toplam</td><td></td><td>13.345,67</td></tr>"
        "</tbody></table></td></tr></table></body></html>");
    const QList<ParsedInvoice> invoices = faturalariCoz(page);
    // The body has three rows, but the closing sum row has no invoice number and is not taken as
    // an invoice.
    ASSERT_EQ(invoices.size(), 2);
    EXPECT_EQ(invoices[0].invoiceNo, QStringLiteral("SGK2024001"));
    // Turkish number format: the dot groups thousands and the comma starts the decimals, so
    // "12.345,67" is 12345.67.
    EXPECT_DOUBLE_EQ(invoices[0].totalPayable, 12345.67);
    EXPECT_EQ(invoices[0].groupText, QStringLiteral("A Grubu; Ayakta"));
    // The page writes "2024/3"; the month is padded to two digits, giving the year-month form that
    // the periods use.
    EXPECT_EQ(invoices[0].period, QStringLiteral("2024-03"));
    EXPECT_EQ(invoices[1].groupText, QStringLiteral("Tüp & Bez"));

    // An empty page and a page without a table, such as the session-expired notice, give an empty
    // list.
    EXPECT_TRUE(faturalariCoz(QString()).isEmpty());
    EXPECT_TRUE(faturalariCoz(QStringLiteral("<html><p>Oturum süreniz doldu.</p></html>")).isEmpty());
}

TEST(MedulaPortal, AllowsOnlyTheDomainAndItsSubDomains) {
    struct Case {
        const char* url;
        const char* domain;
        bool allowed;
    };
    const Case cases[] = {
        {"https://medula.sgk.gov.tr/eczane/login.jsp", "medula.sgk.gov.tr", true},
        {"https://eczane.medula.sgk.gov.tr/x", "medula.sgk.gov.tr", true},
        {"https://kotumedula.sgk.gov.tr/", "medula.sgk.gov.tr", false},
        {"https://medula.sgk.gov.tr.example.com/", "medula.sgk.gov.tr", false},
        {"https://notsgk.gov.tr/", "sgk.gov.tr", false},
        {"https://MEDULA.SGK.GOV.TR/eczane", "medula.sgk.gov.tr", true},
        {"https://medula.sgk.gov.tr/", " Medula.SGK.gov.tr ", true},
        {"about:blank", "medula.sgk.gov.tr", false},
        {"file:///etc/passwd", "medula.sgk.gov.tr", false},
        {"/eczane/login.jsp", "medula.sgk.gov.tr", false},
        {"https://medula.sgk.gov.tr/", "", false},
        {"https://x./", "", false},
    };
    for (const Case& c : cases) {
        // The std::string is needed because two C strings cannot be joined with +.
        SCOPED_TRACE(std::string(c.url) + " in " + c.domain);
        EXPECT_EQ(sgkAdresi(QUrl(QString::fromUtf8(c.url)), QString::fromUtf8(c.domain)), c.allowed);
    }
}

// problem() gives the message for the user, or no value when the pair can be stored.
TEST(MedulaPortal, ChecksTheAddressPairBeforeItIsStored) {
    struct Case {
        const char* start;
        const char* domain;
        const char* problem;  // empty: none
    };
    // The start address must be complete, with http or https, and the domain must be a bare host
    // name. The last case has two well-formed values that do not belong together:
    // "medula.kurum.test" is not inside "baska.test". The second case shows that blanks and
    // capitals in the domain are accepted.
    const Case cases[] = {
        {"https://medula.kurum.test/eczane/login.jsp", "kurum.test", ""},
        {"https://medula.kurum.test/eczane/login.jsp", " Medula.Kurum.Test ", ""},
        {"medula.kurum.test/eczane/login.jsp", "kurum.test",
         "Giriş adresi http:// ya da https:// ile başlayan tam bir adres olmalı."},
        {"ftp://medula.kurum.test/", "kurum.test",
         "Giriş adresi http:// ya da https:// ile başlayan tam bir adres olmalı."},
        {"", "kurum.test", "Giriş adresi http:// ya da https:// ile başlayan tam bir adres olmalı."},
        {"https://medula.kurum.test/", "", "Alan adı yalnızca sunucu adı olmalı (örneğin kurum.gov.tr)."},
        {"https://medula.kurum.test/", "https://kurum.test/",
         "Alan adı yalnızca sunucu adı olmalı (örneğin kurum.gov.tr)."},
        {"https://medula.kurum.test/", "baska.test", "Giriş adresi bu alan adının içinde olmalı."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.start) + " / " + c.domain);
        // No value is turned into an empty string, so that it can be compared with the empty
        // problem text of the good cases.
        EXPECT_EQ(MedulaPortal::problem(QString::fromUtf8(c.start), QString::fromUtf8(c.domain))
                      .value_or(QString()),
                  QString::fromUtf8(c.problem));
    }
}

}  // namespace
