/*
 * Builds the management report as an A4 PDF in two stages. preparePharmacyReport turns analysis,
 * trends and profit into plain texts, and renderPharmacyReportPdf lays these out through
 * ReportLayout. The layout walks the same content twice, first without a painter to count pages
 * and then with one to draw, so both walks must move down the page identically.
 * buildPharmacyReportPdf joins the stages, loading the fonts in between and handing the rendering
 * to runHeavy.
 */
#include "pharmacy/pharmacy_report_pdf.h"

#include <qcoro/qcorofuture.h>

#include <QBuffer>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <algorithm>
#include <stdexcept>

#include "pharmacy/pharmacy_findings.h"
#include "pharmacy/pharmacy_format.h"
#include "utils/run_heavy.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

constexpr int kTopCount = 10;
constexpr qsizetype kNameLength = 52;

// A name of 53 characters or more keeps its first 52 and gains an ellipsis.
QString cutName(const QString& name) {
    return name.size() > kNameLength ? name.left(kNameLength) + QChar(0x2026) : name;
}

// "kâr oranı %12,3" of profit over sales, empty without sales.
QString marginNote(double profit, double sales) {
    return sales != 0 ? QStringLiteral("kâr oranı ") + pct(profit / sales) : QString();
}

// NetProfit holds 0 months when the period has no months factor; the amount then shows as 0
// instead of being divided by zero.
double perMonth(double amount, double months) {
    return months == 0 ? 0 : amount / months;
}

// Each row has three cells, label, amount and note, matching the summary header in layOut. A row
// is added only when its figures exist, so the list can be empty.
QList<QStringList> summaryRows(const PharmacyAnalysis& a, const NetProfit& profit) {
    const bool sales = a.data().hasSales();
    QList<QStringList> rows;
    if (sales)
        rows << QStringList{QStringLiteral("Net satış"), tl(a.netSales()),
                            formatUnits(a.soldUnits()) + QStringLiteral(" kutu")};
    if (a.hasChannels()) {
        rows << QStringList{QStringLiteral("   reçeteli"), tl(a.rxNet()),
                            marginNote(a.rxProfit(), a.rxNet())};
        rows << QStringList{QStringLiteral("   perakende"), tl(a.retailNet()),
                            marginNote(a.retailProfit(), a.retailNet())};
    }
    if (sales)
        rows << QStringList{QStringLiteral("Brüt kâr"), tl(a.grossProfit()),
                            QStringLiteral("kâr oranı ") + pct(a.margin())};
    if (profit.expenses > 0) {
        rows << QStringList{QStringLiteral("Giderler"), tl(profit.expenses),
                            QStringLiteral("ayda ") + tl(perMonth(profit.expenses, profit.months))};
        rows << QStringList{QStringLiteral("Net kâr (vergi öncesi)"),
                            tl(profit.grossProfit - profit.expenses),
                            QStringLiteral("net kâr oranı ") + pct(profit.netMargin())};
    }
    // A break-even exists only with expenses above 0 and a positive gross margin, so this row
    // always follows the two expense rows.
    if (const std::optional<double> breakEven = profit.breakEvenMonthlySales())
        rows << QStringList{QStringLiteral("Başabaş aylık ciro"), tl(*breakEven),
                            QStringLiteral("aylık ciro ") + tl(perMonth(profit.netSales, profit.months))};
    if (a.hasPurchases()) {
        const double passThrough = a.passThroughValue();
        rows << QStringList{
            QStringLiteral("Alım"), tl(a.purchaseTotal()),
            passThrough > 0 ? QStringLiteral("takas/geçiş malı ") + tl(passThrough) + QStringLiteral(" hariç")
                            : QString()};
    }
    if (a.hasStock())
        rows << QStringList{QStringLiteral("Stok değeri"), tl(a.stockValue()),
                            QStringLiteral("etiket fiyatıyla ") + tl(a.stockLabelValue())};
    if (profit.sgkReceivable)
        rows << QStringList{QStringLiteral("SGK'dan bekleyen alacak"), tl(*profit.sgkReceivable), QString()};
    return rows;
}

// Years newest first, each compared with the year before it in the list.
QList<QStringList> yearRows(const QList<Bucket>& years) {
    QList<QStringList> rows;
    // A single year has nothing to be compared with; the empty list makes layOut leave the section
    // out.
    if (years.size() < 2) return rows;
    for (qsizetype i = years.size() - 1; i >= 0; --i) {
        const Bucket& y = years[i];
        const double turnover = y.rx + y.retail;
        QString key = y.key + QStringLiteral("  ");
        QString units = formatUnits(y.units) + QStringLiteral("  ");
        // The oldest year has no predecessor and shows no change. A turnover of 110 after 100
        // turns the key into "2024  +%10,0".
        if (i > 0) {
            const Bucket& p = years[i - 1];
            key += change(turnover, p.rx + p.retail);
            units += change(y.units, p.units);
        }
        rows << QStringList{
            key, tl(turnover), tl(y.rx), tl(y.retail), units, formatUnits(y.count), tl(turnover - y.cost)};
    }
    return rows;
}

// The card share is taken of cash plus card, not of all retail sales, and the remainder gets its
// own column. Retail 100 with cash 30 and card 50 gives a share of "%62,5" and a remainder of 20.
QList<QStringList> cashRows(const QList<Bucket>& years) {
    QList<QStringList> rows;
    for (qsizetype i = years.size() - 1; i >= 0; --i) {
        const Bucket& y = years[i];
        const double paid = y.cash + y.card;
        rows << QStringList{y.key,
                            tl(y.retail),
                            tl(y.cash),
                            tl(y.card),
                            pct(paid == 0 ? 0 : y.card / paid),
                            tl(y.retail - y.cash - y.card)};
    }
    return rows;
}

QList<QStringList> topRows(const PharmacyAnalysis& a) {
    QList<ProductStat> sold = a.sold();
    // Works on a local list, so the analysis keeps its own order; products with equal sales stay
    // in the order sold() gave them.
    std::stable_sort(sold.begin(), sold.end(),
                     [](const ProductStat& x, const ProductStat& y) { return x.netSales > y.netSales; });
    QList<QStringList> rows;
    for (qsizetype i = 0; i < sold.size() && i < kTopCount; ++i) {
        const ProductStat& p = sold[i];
        // A product known only from figures without a name is shown by its barcode.
        rows << QStringList{cutName(p.name.isEmpty() ? p.barcode : p.name), tl(p.netSales),
                            formatUnits(p.soldUnits), tl(p.profit), formatUnits(p.stock)};
    }
    return rows;
}

// ---- rendering ----

constexpr int kResolution = 1200;
// Margins and paddings are in points and pass through pt() before use. The writer's own page
// margins are set to zero, so these are the only ones.
constexpr double kMarginLeft = 36;
constexpr double kMarginTop = 32;
constexpr double kMarginRight = 36;
constexpr double kMarginBottom = 36;
constexpr double kCellPadX = 4;
constexpr double kCellPadY = 2.5;
// A letter spacing too small to see makes the shaper leave out ligatures, so "fi" stays two
// letters when the text is read back or copied.
constexpr double kNoLigatures = 0.02;

const QColor kGrey = QColor::fromRgbF(0.4f, 0.4f, 0.4f);
const QColor kBorder(0xBD, 0xBD, 0xBD);
const QColor kHeaderFill(0xEE, 0xEE, 0xEE);

constexpr int kWrap = Qt::TextWordWrap;

// One walk over the content. The first walk only measures and counts the pages; the second
// draws, knowing the page count for the footers.
class ReportLayout {
public:
    // A null painter makes this a measuring walk, for which pageCount is not used. The writer and
    // fonts are kept by reference and must outlive the layout. The writer's resolution and page
    // size must be set beforehand, because the content box is computed from them here.
    ReportLayout(QPdfWriter& writer, const DilekceFonts& fonts, const QString& footer, QPainter* painter,
                 int pageCount)
        : writer_(writer), fonts_(fonts), footer_(footer), painter_(painter), pageCount_(pageCount) {
        // Device units per point: 1200 / 72 is about 16.67, so a 36 pt margin is 600 units.
        unit_ = kResolution / 72.0;
        left_ = pt(kMarginLeft);
        width_ = writer_.width() - pt(kMarginLeft + kMarginRight);
        top_ = pt(kMarginTop);
        const QFontMetricsF small(font(7.5, false), &writer_);
        footerHeight_ = small.height();
        // The body stops 6 pt above the footer line, which itself sits on the bottom margin.
        bottom_ = writer_.height() - pt(kMarginBottom) - footerHeight_ - pt(6);
        if (width_ <= 0 || bottom_ <= top_) throw std::runtime_error("PDF sayfa alanı geçersiz");
        y_ = top_;
    }

    // The total is right only after a whole walk; until then it is the number of the current page.
    int pages() const { return page_; }

    QFont font(double sizePt, bool bold) const {
        QFont f(bold ? fonts_.bold : fonts_.regular);
        QStringList families{(bold ? fonts_.bold : fonts_.regular).family()};
        // The fallback family comes second, for characters the main font lacks; it is left out
        // when it would only repeat the main family.
        if (fonts_.fallback.family() != families.first()) families << fonts_.fallback.family();
        f.setFamilies(families);
        f.setWeight(bold ? QFont::Bold : QFont::Normal);
        f.setPointSizeF(sizePt);
        f.setLetterSpacing(QFont::AbsoluteSpacing, kNoLigatures);
        return f;
    }

    void line(const QString& text, const QFont& f, const QColor& color, double spaceAbovePt,
              double spaceBelowPt) {
        const double h = textHeight(text, f, width_);
        // The space above is dropped at the top of a page, so the first block starts right at the
        // margin.
        if (y_ > top_) y_ += pt(spaceAbovePt);
        ensure(h);
        if (painter_) {
            painter_->setFont(f);
            painter_->setPen(color);
            painter_->drawText(QRectF(left_, y_, width_, h), Qt::AlignLeft | Qt::AlignTop | kWrap, text);
        }
        y_ += h + pt(spaceBelowPt);
    }

    // Bold 11 pt, kept on one page with the first `followingPt` device units after it.
    void heading(const QString& text, double following) {
        // `following` comes from tableStart or bulletStart and is already in device units, so it
        // does not go through pt().
        const QFont f = font(11, true);
        const double h = textHeight(text, f, width_);
        if (y_ > top_) y_ += pt(10);
        // Reserves the heading, its gap and the start of what follows together. With 40 pt left, a
        // 14 pt heading, the 4 pt gap and a 30 pt start need 48 pt, so the heading moves to the
        // next page with its content.
        ensure(h + pt(4) + following);
        if (painter_) {
            painter_->setFont(f);
            painter_->setPen(Qt::black);
            painter_->drawText(QRectF(left_, y_, width_, h), Qt::AlignLeft | Qt::AlignTop | kWrap, text);
        }
        y_ += h + pt(4);
    }

    // The height of the header row and the first body row, for keeping a heading with its table.
    double tableStart(const QStringList& header, const QList<QStringList>& rows) {
        // Row heights depend on where the texts wrap, so the widths must be worked out from the
        // full set of rows, just as table() does.
        const QList<double> widths = columnWidths(header, rows);
        double h = rowHeight(header, widths, true);
        if (!rows.isEmpty()) h += rowHeight(rows.first(), widths, false);
        return h;
    }

    // The header row repeats at the top of every page the table runs onto.
    void table(const QStringList& header, const QList<QStringList>& rows) {
        // The widths are fixed once from all rows, so the columns line up across pages.
        const QList<double> widths = columnWidths(header, rows);
        const double headerHeight = rowHeight(header, widths, true);
        ensure(headerHeight);
        drawRow(header, widths, headerHeight, true);
        for (const QStringList& row : rows) {
            const double h = rowHeight(row, widths, false);
            // Checked here and not through ensure(), because a page break inside a table must be
            // followed by the header row.
            if (y_ + h > bottom_) {
                newPage();
                drawRow(header, widths, headerHeight, true);
            }
            drawRow(row, widths, h, false);
        }
    }

    double bulletStart(const QString& text) const { return bulletHeight(text); }

    void bullet(const QString& text) {
        const QFont f = font(8.5, false);
        const QString mark = QStringLiteral("\u2022  ");
        // The text is drawn to the right of the mark, so wrapped lines hang clear of it.
        // bulletHeight uses the same mark and font; if one changes, the other must too, or the
        // reserved height no longer fits the text.
        const double markWidth = QFontMetricsF(f, &writer_).horizontalAdvance(mark);
        const double h = bulletHeight(text);
        ensure(h);
        if (painter_) {
            painter_->setFont(f);
            painter_->setPen(Qt::black);
            painter_->drawText(QRectF(left_, y_, markWidth, h), Qt::AlignLeft | Qt::AlignTop, mark);
            painter_->drawText(QRectF(left_ + markWidth, y_, width_ - markWidth, h),
                               Qt::AlignLeft | Qt::AlignTop | kWrap, text);
        }
        y_ += h + pt(2.5);
    }

    // newPage() draws the footer of the page being left, so the last page gets its footer only
    // here.
    void finish() {
        if (painter_) drawFooter();
    }

private:
    double pt(double points) const { return points * unit_; }

    double textHeight(const QString& text, const QFont& f, double width) const {
        const QFontMetricsF m(f, &writer_);
        // Empty text still takes one line, which gives a row of empty cells a normal height.
        if (text.isEmpty()) return m.height();
        // Measures with the same wrap flag the drawing calls use, in a rectangle high enough not
        // to limit the text.
        return std::max(m.height(), m.boundingRect(QRectF(0, 0, width, 1e9), kWrap, text).height());
    }

    double bulletHeight(const QString& text) const {
        const QFont f = font(8.5, false);
        const double markWidth = QFontMetricsF(f, &writer_).horizontalAdvance(QStringLiteral("\u2022  "));
        return textHeight(text, f, width_ - markWidth);
    }

    void ensure(double height) {
        // At the top of a page no break is made: a new page would offer no more room and leave an
        // empty one behind.
        if (y_ + height > bottom_ && y_ > top_) newPage();
    }

    void newPage() {
        if (painter_) {
            // The footer has to go out before the writer moves on, since painting afterwards lands
            // on the new page.
            drawFooter();
            if (!writer_.newPage()) throw std::runtime_error("PDF sayfası eklenemedi");
        }
        // Counted in both walks; the measuring walk leaves the writer untouched and only advances
        // this number.
        ++page_;
        y_ = top_;
    }

    // Needs a painter, which both callers check for. The font size must stay the one footerHeight_
    // was measured with in the constructor. The text ends like "sayfa 2/3", the total coming from
    // the measuring walk.
    void drawFooter() {
        const QFont f = font(7.5, false);
        painter_->setFont(f);
        painter_->setPen(kGrey);
        const QString text = footer_ + QStringLiteral(" · sayfa ") + QString::number(page_) +
                             QLatin1Char('/') + QString::number(pageCount_);
        painter_->drawText(
            QRectF(left_, writer_.height() - pt(kMarginBottom) - footerHeight_, width_, footerHeight_),
            Qt::AlignRight | Qt::AlignVCenter, text);
    }

    // Each column as wide as its widest text; the whole table spans the content width, the first
    // column giving way (and wrapping) when the others need the room.
    QList<double> columnWidths(const QStringList& header, const QList<QStringList>& rows) const {
        // Header cells are measured in bold and body cells in regular, as drawRow draws them.
        const QFontMetricsF head(font(8.5, true), &writer_);
        const QFontMetricsF body(font(8.5, false), &writer_);
        const qsizetype n = header.size();
        QList<double> widths(n, 0);
        for (qsizetype c = 0; c < n; ++c) {
            widths[c] = head.horizontalAdvance(header[c]);
            for (const QStringList& row : rows)
                if (c < row.size()) widths[c] = std::max(widths[c], body.horizontalAdvance(row[c]));
            // Room for the padding on both sides, plus one device unit so that a text that just
            // fits does not wrap through rounding.
            widths[c] += pt(2 * kCellPadX) + 1;
        }
        double sum = 0;
        for (double w : widths) sum += w;
        if (sum <= 0) return widths;
        if (sum < width_) {
            // Spare room is shared in proportion: columns of 100 and 300 in a width of 800 become
            // 200 and 600.
            const double scale = width_ / sum;
            for (double& w : widths) w *= scale;
            return widths;
        }
        const double others = sum - widths[0];
        // The first column gives way alone only while it keeps a quarter of the width. In a width
        // of 1000, others taking 700 leave it 300, which is enough; others taking 800 would leave
        // 200, so all columns shrink in proportion instead.
        if (n > 1 && width_ - others >= width_ * 0.25) {
            widths[0] = width_ - others;
            return widths;
        }
        const double scale = width_ / sum;
        for (double& w : widths) w *= scale;
        return widths;
    }

    // The tallest wrapped cell sets the height, and a cell missing from a short row counts as
    // empty. The text width is kept at 1 or more, because a strongly shrunk column could be
    // narrower than its padding.
    double rowHeight(const QStringList& cells, const QList<double>& widths, bool header) const {
        const QFont f = font(8.5, header);
        double h = 0;
        for (qsizetype c = 0; c < widths.size(); ++c)
            h = std::max(h, textHeight(c < cells.size() ? cells[c] : QString(), f,
                                       std::max(1.0, widths[c] - pt(2 * kCellPadX))));
        return h + pt(2 * kCellPadY);
    }

    void drawRow(const QStringList& cells, const QList<double>& widths, double height, bool header) {
        if (painter_) {
            painter_->setFont(font(8.5, header));
            QPen border(kBorder);
            border.setWidthF(pt(0.4));
            double x = left_;
            for (qsizetype c = 0; c < widths.size(); ++c) {
                const QRectF cell(x, y_, widths[c], height);
                // The fill goes first, then the border and the text, so that neither is painted
                // over.
                if (header) painter_->fillRect(cell, kHeaderFill);
                painter_->setPen(border);
                painter_->drawRect(cell);
                Qt::Alignment align = Qt::AlignVCenter;
                if (c == 0)
                    align |= Qt::AlignLeft;
                else
                    align |= header ? Qt::AlignHCenter : Qt::AlignRight;
                painter_->setPen(Qt::black);
                painter_->drawText(
                    cell.adjusted(pt(kCellPadX), pt(kCellPadY), -pt(kCellPadX), -pt(kCellPadY)),
                    int(align) | kWrap, c < cells.size() ? cells[c] : QString());
                x += widths[c];
            }
        }
        // Advances without a painter too; otherwise the two walks would break pages at different
        // places.
        y_ += height;
    }

    QPdfWriter& writer_;
    const DilekceFonts& fonts_;
    QString footer_;
    // Null during the measuring walk, so each drawing step tests it first.
    QPainter* painter_;
    int pageCount_;
    double unit_ = 1;
    double left_ = 0;
    double width_ = 0;
    double top_ = 0;
    double bottom_ = 0;
    double footerHeight_ = 0;
    // Top edge of the next block, in device units from the top of the page.
    double y_ = 0;
    int page_ = 1;
};

// Runs once for each walk and must place the same blocks both times. The title and summary always
// appear; the other sections are skipped when their lists are empty, so no heading stands alone.
void layOut(ReportLayout& out, const PharmacyReportData& data) {
    out.line(QStringLiteral("Eczane Yönetim Raporu"), out.font(16, true), Qt::black, 0, 2);
    out.line(QStringLiteral("Dönem: ") + data.period, out.font(10, false), kGrey, 0, 0);

    const QStringList summaryHeader{QString(), QStringLiteral("Tutar"), QStringLiteral("Not")};
    out.heading(QStringLiteral("Özet"), out.tableStart(summaryHeader, data.summary));
    out.table(summaryHeader, data.summary);

    if (!data.years.isEmpty()) {
        const QStringList header{QStringLiteral("Yıl"),      QStringLiteral("Ciro"),
                                 QStringLiteral("Reçeteli"), QStringLiteral("Perakende"),
                                 QStringLiteral("Kutu"),     QStringLiteral("İşlem"),
                                 QStringLiteral("Brüt kâr")};
        out.heading(data.yearTitle, out.tableStart(header, data.years));
        out.table(header, data.years);
    }
    if (!data.cash.isEmpty()) {
        const QStringList header{QStringLiteral("Yıl"),       QStringLiteral("Perakende"),
                                 QStringLiteral("Nakit"),     QStringLiteral("Kart"),
                                 QStringLiteral("Kart payı"), QStringLiteral("Diğer")};
        out.heading(QStringLiteral("Perakende tahsilat"), out.tableStart(header, data.cash));
        out.table(header, data.cash);
    }
    if (!data.findings.isEmpty()) {
        out.heading(QStringLiteral("Dikkat isteyenler"), out.bulletStart(data.findings.first()));
        for (const QString& finding : data.findings) out.bullet(finding);
    }
    if (!data.top.isEmpty()) {
        const QStringList header{QStringLiteral("Ürün"), QStringLiteral("Ciro"), QStringLiteral("Kutu"),
                                 QStringLiteral("Kâr"), QStringLiteral("Stok")};
        out.heading(QStringLiteral("En çok satan 10 ürün (ciroya göre)"), out.tableStart(header, data.top));
        out.table(header, data.top);
    }
    out.finish();
}

}  // namespace

// Produces everything the renderer needs except the fonts, which buildPharmacyReportPdf fills in
// later. The period text stays empty unless both ends of the period are known.
PharmacyReportData preparePharmacyReport(const PharmacyAnalysis& analysis, const PharmacyTrends& trends,
                                         const NetProfit& profit, const QDateTime& now) {
    const PharmacyData& data = analysis.data();
    PharmacyReportData r;
    if (data.periodStart && data.periodEnd)
        r.period = formatDateShort(*data.periodStart) + QStringLiteral(" \u2013 ") +
                   formatDateShort(*data.periodEnd);
    r.summary = summaryRows(analysis, profit);
    r.yearTitle = QStringLiteral("Yıl karşılaştırma (aynı aralık, Ocak\u2013") +
                  trMonthName(trends.lastFullMonth()) + QLatin1Char(')');
    r.years = yearRows(trends.years(true));
    r.cash = cashRows(trends.cashYears());
    r.findings = pharmacyFindings(analysis, trends, now);
    r.top = topRows(analysis);
    r.footer = QStringLiteral("DAVO · ") + formatDateShort(now);
    return r;
}

QByteArray renderPharmacyReportPdf(const PharmacyReportData& data) {
    // Must outlive both layouts, which hold references to it.
    const DilekceFonts fonts = toFonts(data.fonts);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    int pageCount = 0;
    {
        QPdfWriter writer(&buffer);
        writer.setResolution(kResolution);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Point));
        writer.setCreator(QStringLiteral("DAVO"));
        writer.setTitle(QStringLiteral("Eczane Yönetim Raporu"));

        // Font metrics need only the writer, so this walk can run before any painter has begun.
        ReportLayout measure(writer, fonts, data.footer, nullptr, 0);
        layOut(measure, data);
        pageCount = measure.pages();

        QPainter painter;
        // Beginning to paint opens the first page, which is why the layout counts from page 1 and
        // asks for new pages only after that.
        if (!painter.begin(&writer)) throw std::runtime_error("PDF yazılamadı");
        ReportLayout draw(writer, fonts, data.footer, &painter, pageCount);
        layOut(draw, data);
        if (!painter.end()) throw std::runtime_error("PDF yazılamadı");
    }  // the writer flushes the file into the buffer as it goes
    return buffer.data();
}

// A QCoro task starts running at the call, so the referenced inputs are read before the caller
// gets control back; after that only the coroutine's own data is used.
QCoro::Task<QByteArray> buildPharmacyReportPdf(const PharmacyAnalysis& analysis, const PharmacyTrends& trends,
                                               const NetProfit& profit, QDateTime now) {
    // Everything read from the inputs is read here, before the first suspension.
    PharmacyReportData data = preparePharmacyReport(analysis, trends, profit, now);
    QCoro::Task<PdfFontBytes> loading = loadPdfFontBytes();
    data.fonts = co_await std::move(loading);
    // `true` asks for a worker whatever the report's size. The data is moved into the job and must
    // not be used here afterwards.
    QFuture<QByteArray> done = runHeavy(&renderPharmacyReportPdf, std::move(data), true);
    co_return co_await done;
}

}  // namespace davo
