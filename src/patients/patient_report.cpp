/*
 * Turns a patient record and its visits into a printable care card in two steps.
 * buildPatientReportData picks, orders and words the content without touching layout;
 * buildPatientReportPdf calls it and feeds the result to CardWriter, which appends paragraphs and
 * tables to the document behind a PdfFlow. CardWriter carries two things from call to call, the
 * vertical space still owed and whether an empty block waits at the end, so its methods have to be
 * called in the order the card reads. Medicines, measurements, advice, referrals and the next
 * follow-up get a section only when the data holds something for them.
 */
#include "patients/patient_report.h"

#include <QTextTable>
#include <algorithm>

#include "utils/clock.h"
#include "utils/pdf_fonts.h"
#include "utils/pdf_layout.h"
#include "utils/table_pdf_export.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

constexpr int kHistoryVisits = 8;
// With the date column this makes at most seven columns; all eleven kinds split into tables of six
// and five.
constexpr int kKindsPerTable = 6;
constexpr int kAdviceVisits = 3;
constexpr int kReferralVisits = 3;

constexpr double kBodyLineGap = 2;  // points between the lines of running text
// The layout drops lines thinner than one pixel at 96 dpi (0.75 pt): the card's hairlines are drawn
// at that thinnest width.
constexpr double kHairline = 0.75;
const QColor kRule{0xBD, 0xBD, 0xBD};
const QColor kSectionColour{0x37, 0x47, 0x4F};
const QColor kHeaderFill{0xEE, 0xEE, 0xEE};
const QColor kBoxFill{0xF5, 0xF5, 0xF5};

const char* const kPrivacyLine = "Bu belge kişisel sağlık verisi içerir; başkalarıyla paylaşmayınız.";
const char* const kDisclaimer =
    "Bu kart eczacılık bakım hizmeti kapsamında bilgilendirme amacıyla hazırlanmıştır; doktor "
    "muayenesinin veya tedavisinin yerini tutmaz. İlaçlarınızı hekiminize danışmadan bırakmayın veya "
    "değiştirmeyin. Acil durumda 112'yi arayın.";

// Lays the card out as one flowing document. Vertical space is kept pending and given to the next
// block or table as its top margin, so that two spaces never add up by accident.
class CardWriter {
public:
    // Keeps a reference to the flow, which must outlive the writer.
    explicit CardWriter(PdfFlow& flow)
        : flow_(flow),
          small_(flow.text(9, false, kPdfGrey)),
          body_(flow.text(10.5)),
          strong_(flow.text(10.5, true)) {}

    void header(const QString& dateText, const QString& pharmacyName) {
        QTextTable* t = table(1, 2,
                              plainTable({QTextLength(QTextLength::PercentageLength, 70),
                                          QTextLength(QTextLength::PercentageLength, 30)}));
        QTextCursor left = cell(t, 0, 0, Qt::AlignTop);
        left.insertText(QStringLiteral("Eczacılık Bakım ve Takip Kartı"), flow_.text(18, true));
        // The second block is inserted only for a name, so a card without one has no blank line
        // under its title.
        if (!pharmacyName.isEmpty()) {
            left.insertBlock(flow_.block(0, Qt::AlignLeft, 0, 0, 2), flow_.text(11, false, kPdfGrey));
            left.insertText(pharmacyName, flow_.text(11, false, kPdfGrey));
        }
        QTextCursor right = cell(t, 0, 1, Qt::AlignTop, Qt::AlignRight);
        right.insertText(dateText, small_);
    }

    // The title sits in a one-cell table because a text block has no border of its own, while a
    // cell can carry the rule below it. The 12 points add to whatever is still owed: after an
    // advice text that left 6, the title stands 18 points lower.
    void section(const QString& title) {
        space(12);
        QTextTable* t = table(1, 1, plainTable({QTextLength(QTextLength::PercentageLength, 100)}));
        QTextTableCell c = t->cellAt(0, 0);
        QTextTableCellFormat f = c.format().toTableCellFormat();
        f.setBottomPadding(PdfFlow::len(3));
        f.setBottomBorder(PdfFlow::len(kHairline));
        f.setBottomBorderBrush(kRule);
        f.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        c.setFormat(f);
        c.firstCursorPosition().insertText(title, flow_.text(12, true, kSectionColour));
        space(3);
    }

    void keyValues(const QList<std::pair<QString, QString>>& rows) {
        // Returns before table() is called, so no table without rows is created and the owed space
        // stays for whatever comes next.
        if (rows.isEmpty()) return;
        QTextTable* t = table(int(rows.size()), 2,
                              plainTable({QTextLength(QTextLength::FixedLength, PdfFlow::len(118)),
                                          QTextLength(QTextLength::VariableLength, 0)}));
        for (int r = 0; r < rows.size(); ++r) {
            cell(t, r, 0, Qt::AlignTop, Qt::AlignLeft, {0, 0, 3, 0}).insertText(rows[r].first, strong_);
            QTextCursor value = cell(t, r, 1, Qt::AlignTop, Qt::AlignLeft, {0, 0, 3, 0});
            // Replaces the block format that cell() set, so the alignment has to be given again
            // along with the line gap for values that wrap.
            value.setBlockFormat(flow_.block(0, Qt::AlignLeft, kBodyLineGap));
            value.insertText(rows[r].second, body_);
        }
    }

    // A framed table whose header row comes again on every page the table runs onto.
    void grid(const QStringList& headers, const QList<QStringList>& rows) {
        QTextTableFormat format;
        format.setHeaderRowCount(1);
        // Collapsed borders let neighbouring cells share one hairline instead of drawing two side
        // by side.
        format.setBorderCollapse(true);
        format.setBorder(PdfFlow::len(kHairline));
        format.setBorderBrush(kRule);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        format.setCellSpacing(0);
        format.setCellPadding(0);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setAlignment(Qt::AlignLeft);
        const QList<int> widths = tableColumnWidths(headers, rows);
        int total = 0;
        for (int w : widths) total += w;
        QList<QTextLength> constraints;
        // The widths are relative weights turned into shares of the full width: 2, 1 and 1 become
        // 50, 25 and 25 percent. The 100.0 keeps the division in floating point.
        for (int w : widths) constraints << QTextLength(QTextLength::PercentageLength, 100.0 * w / total);
        format.setColumnWidthConstraints(constraints);
        // One row more than the data, for the headers; data row r therefore lands in table row r +
        // 1.
        QTextTable* t = table(int(rows.size()) + 1, int(headers.size()), format);
        const QTextCharFormat head = flow_.text(9.5, true);
        const QTextCharFormat text = flow_.text(9.5);
        for (int col = 0; col < headers.size(); ++col) {
            QTextCursor at = cell(t, 0, col, Qt::AlignVCenter, Qt::AlignLeft, {3, 4, 3, 4}, kHeaderFill);
            at.insertText(headers[col], head);
        }
        for (int r = 0; r < rows.size(); ++r)
            for (int col = 0; col < headers.size(); ++col)
                cell(t, r + 1, col, Qt::AlignVCenter, Qt::AlignLeft, {3, 4, 3, 4})
                    .insertText(rows[r].value(col), text);
    }

    // `lineGap` points of extra room between the lines of the paragraph.
    void paragraph(const QString& text, const QTextCharFormat& chars, double spaceAfter = 0,
                   double lineGap = 0) {
        QTextBlockFormat b = flow_.block(0, Qt::AlignLeft, lineGap);
        // The owed space is taken here, before spaceAfter is added below; the other way round this
        // paragraph would get its own trailing space on top.
        b.setTopMargin(PdfFlow::len(takeSpace()));
        QTextCursor& c = end();
        // At the start of the document and right after a table an empty block is already waiting.
        // Filling it avoids a blank line above the text; otherwise the paragraph needs a new
        // block.
        if (reuse_)
            c.setBlockFormat(b);
        else
            c.insertBlock(b, chars);
        reuse_ = false;
        c.setBlockCharFormat(chars);
        // A line feed passed to insertText would start a new block and repeat the paragraph's top
        // margin there. Line separators keep the whole text in one block.
        c.insertText(QString(text).replace(QLatin1Char('\n'), QChar::LineSeparator), chars);
        space(spaceAfter);
    }

    void disclaimer() {
        QTextTableFormat format = plainTable({QTextLength(QTextLength::PercentageLength, 100)});
        format.setBorder(PdfFlow::len(kHairline));
        format.setBorderBrush(kRule);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        QTextTable* t = table(1, 1, format);
        QTextCursor at = cell(t, 0, 0, Qt::AlignTop, Qt::AlignLeft, {8, 8, 8, 8}, kBoxFill);
        at.insertText(QString::fromUtf8(kDisclaimer), small_);
    }

    // Two signature blocks, 200 points wide, at the left and right edges: the label, 26 points of
    // room to sign, the line and the name ("İmza" when there is none).
    void signatures(const QString& pharmacistName) {
        // The middle column stays empty and takes up the remaining width, which pushes the two
        // fixed columns to the edges.
        QTextTable* t = table(2, 3,
                              plainTable({QTextLength(QTextLength::FixedLength, PdfFlow::len(200)),
                                          QTextLength(QTextLength::VariableLength, 0),
                                          QTextLength(QTextLength::FixedLength, PdfFlow::len(200))}));
        signature(t, 0, QStringLiteral("Eczacı"), pharmacistName);
        signature(t, 2, QStringLiteral("Hasta / Yakını"), QString());
    }

    // Adds to the owed space and writes nothing itself; it shows up only once a later paragraph or
    // table takes it.
    void space(double points) { pending_ += points; }
    const QTextCharFormat& small() const { return small_; }
    const QTextCharFormat& body() const { return body_; }
    const QTextCharFormat& strong() const { return strong_; }

private:
    // The order is top, left, bottom, right: {0, 0, 26, 0} means 26 points at the bottom.
    struct Padding {
        double top, left, bottom, right;
    };

    // insertTable leaves the cursor in the table's first cell. Without the move to the end, the
    // next paragraph or table would land inside that cell.
    QTextCursor& end() {
        QTextCursor& c = flow_.cursor();
        c.movePosition(QTextCursor::End);
        return c;
    }
    // Clears what it returns, so that each gap is spent once and not repeated above later blocks.
    double takeSpace() {
        const double s = pending_;
        pending_ = 0;
        return s;
    }

    QTextTableFormat plainTable(const QList<QTextLength>& widths) const {
        QTextTableFormat format;
        format.setBorderCollapse(true);
        format.setBorder(0);
        format.setBorderStyle(QTextFrameFormat::BorderStyle_None);
        format.setCellSpacing(0);
        format.setCellPadding(0);
        format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
        format.setColumnWidthConstraints(widths);
        format.setAlignment(Qt::AlignLeft);
        return format;
    }

    // The format is taken by value because the top margin is written into this copy.
    QTextTable* table(int rows, int columns, QTextTableFormat format) {
        format.setTopMargin(PdfFlow::len(takeSpace()));
        QTextCursor& c = end();
        QTextTable* t = c.insertTable(rows, columns, format);
        if (reuse_) {
            // The document's first, still empty block stands above the table; keep it from taking
            // a line of room.
            QTextBlockFormat none;
            // This also applies to two tables in a row, such as a section title and the grid below
            // it: the empty block after the first is the one above the second. After a paragraph
            // reuse_ is false, as the block above then holds text and must keep its height.
            none.setLineHeight(0, QTextBlockFormat::FixedHeight);
            QTextCursor(t->firstCursorPosition().block().previous()).setBlockFormat(none);
        }
        reuse_ = true;  // the cursor now stands in the empty block after the table
        return t;
    }

    // Formats the cell and returns a cursor at its start, ready for text. It begins from the
    // cell's current format, so properties it does not name survive; an invalid fill, the default,
    // leaves the background alone.
    QTextCursor cell(QTextTable* t, int row, int col, Qt::Alignment vertical,
                     Qt::Alignment horizontal = Qt::AlignLeft, Padding pad = {0, 0, 0, 0},
                     const QColor& fill = QColor()) {
        QTextTableCell c = t->cellAt(row, col);
        QTextTableCellFormat f = c.format().toTableCellFormat();
        f.setVerticalAlignment(vertical == Qt::AlignVCenter ? QTextCharFormat::AlignMiddle
                                                            : QTextCharFormat::AlignTop);
        f.setTopPadding(PdfFlow::len(pad.top));
        f.setLeftPadding(PdfFlow::len(pad.left));
        f.setBottomPadding(PdfFlow::len(pad.bottom));
        f.setRightPadding(PdfFlow::len(pad.right));
        if (fill.isValid()) f.setBackground(fill);
        c.setFormat(f);
        QTextCursor at = c.firstCursorPosition();
        QTextBlockFormat b;
        b.setAlignment(horizontal);
        at.setBlockFormat(b);
        return at;
    }

    void signature(QTextTable* t, int col, const QString& label, const QString& name) {
        QTextTableCell top = t->cellAt(0, col);
        QTextCursor at = cell(t, 0, col, Qt::AlignTop, Qt::AlignLeft, {0, 0, 26, 0});
        // Read after cell() has stored the 26 points of bottom padding. Read earlier, the format
        // would lack them, and setFormat below would take away the room to sign.
        QTextTableCellFormat f = top.format().toTableCellFormat();
        f.setBottomBorder(PdfFlow::len(kHairline));
        f.setBottomBorderBrush(kPdfGrey);
        f.setBottomBorderStyle(QTextFrameFormat::BorderStyle_Solid);
        top.setFormat(f);
        at.insertText(label, small_);
        const QString shown = name.trimmed().isEmpty() ? QStringLiteral("İmza") : name.trimmed();
        cell(t, 1, col, Qt::AlignTop, Qt::AlignLeft, {2, 0, 0, 0}).insertText(shown, flow_.text(9));
    }

    PdfFlow& flow_;
    QTextCharFormat small_;
    QTextCharFormat body_;
    QTextCharFormat strong_;
    // Points owed to the next paragraph or table.
    double pending_ = 0;
    bool reuse_ = true;  // the cursor stands in an empty block that the next paragraph fills
};

}  // namespace

PatientReportData buildPatientReportData(const std::optional<PatientVisit>& visit, const Patient& patient,
                                         const QString& pharmacistName, const QString& pharmacyName,
                                         const QList<PatientVisit>& visits) {
    // One reading serves both the age and the date line, so the two cannot fall on different days
    // around midnight.
    const QDateTime now = Clock::now();
    QList<PatientVisit> sorted = visits;
    // Newest first, on a copy; visits with the same stamp keep the order in which they were passed
    // in. The selections below rely on this order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const PatientVisit& a, const PatientVisit& b) { return a.date > b.date; });

    // For the card of one visit, later visits drop out while those with the same stamp stay. The
    // chosen visit gets a history row only if it is also in `visits`.
    QList<PatientVisit> scope;
    for (const PatientVisit& v : sorted)
        if (!visit || v.date <= visit->date) scope.append(v);
    // Cut first, then reversed: of ten visits the two oldest fall away and the other eight read
    // from oldest to newest. Reversing first would keep the oldest eight.
    QList<PatientVisit> history = scope.mid(0, kHistoryVisits);
    std::reverse(history.begin(), history.end());

    QList<PatientVisit> adviceVisits;
    QList<PatientVisit> referralVisits;
    if (visit) {
        adviceVisits = {*visit};
        if (visit->referral) referralVisits = {*visit};
    } else {
        // Only visits with a note use up the limit, so the three newest notes are found however
        // far back they lie.
        for (const PatientVisit& v : sorted)
            if (adviceVisits.size() < kAdviceVisits && !v.patientNote.trimmed().isEmpty())
                adviceVisits.append(v);
        // Here the limit is a window over the newest three visits, referral or not: a referral
        // made at the fourth newest visit is no longer printed.
        for (const PatientVisit& v : sorted.mid(0, kReferralVisits))
            if (v.referral) referralVisits.append(v);
    }
    // A visit without a follow-up date gives a card without one, even when the patient record
    // holds a date.
    const std::optional<QDateTime> next = visit ? visit->nextFollowUp : patient.nextFollowUp;

    // Judged by the history rows alone: a kind last measured before those visits gets no column.
    // The order of patientMeasurementTypes is kept.
    QList<PatientMeasurementType> measured;
    for (const PatientMeasurementType& kind : patientMeasurementTypes())
        if (std::any_of(history.cbegin(), history.cend(),
                        [&kind](const PatientVisit& v) { return v.measurements.contains(kind.key); }))
            measured.append(kind);

    PatientReportData data;
    // Eight measured kinds give one table of six and one of two; with none measured the loop does
    // not run and the whole section is left out.
    for (qsizetype start = 0; start < measured.size(); start += kKindsPerTable) {
        const QList<PatientMeasurementType> group = measured.mid(start, kKindsPerTable);
        PatientReportTable table;
        table.headers << QStringLiteral("Tarih");
        for (const PatientMeasurementType& kind : group)
            table.headers << (kind.unit.isEmpty()
                                  ? kind.shortLabel
                                  : QStringLiteral("%1 (%2)").arg(kind.shortLabel, kind.unit));
        for (const PatientVisit& v : history) {
            QStringList row{formatDateShort(v.date)};
            bool any = false;
            for (const PatientMeasurementType& kind : group) {
                // Presence of the key decides, not the value, so a measured 0 is printed as a
                // number and only a missing value becomes a dash.
                const auto it = v.measurements.constFind(kind.key);
                any = any || it != v.measurements.cend();
                row << (it != v.measurements.cend() ? formatMeasurement(*it) : QStringLiteral("—"));
            }
            // A visit that measured nothing of this group gets no row in this table, though it may
            // have one in the next. No table ends up without rows, since every kind in the group
            // occurs in at least one history visit.
            if (any) table.rows << row;
        }
        data.tables << table;
    }

    const QString followText = visit && !visit->type.isEmpty() ? visit->type : patient.followTypeText();
    QStringList ageGender;
    // Tests whether an age is known, not whether it is above zero, so a baby's 0 is still printed.
    if (const auto age = patient.ageOn(now.date())) ageGender << QString::number(*age);
    if (!patient.gender.isEmpty()) ageGender << patient.gender;
    const QList<std::pair<QString, QString>> rows{
        {QStringLiteral("Hasta ID"), patient.code},
        {QStringLiteral("Ad Soyad"), patient.fullName()},
        {QStringLiteral("Yaş / Cinsiyet"), ageGender.join(QStringLiteral(" / "))},
        {QStringLiteral("Takip türü"), followText},
        {QStringLiteral("Gebelik / emzirme"), patient.pregnancy},
        {QStringLiteral("Alerjiler"), patient.allergies},
        {QStringLiteral("Kronik hastalıklar"), patient.conditions},
    };
    // Rows without a value are dropped with their label, so an unrecorded allergy shows as no line
    // at all rather than as an empty one.
    for (const auto& row : rows)
        if (!row.second.trimmed().isEmpty()) data.patientRows << row;

    data.pharmacyName = pharmacyName.trimmed();
    data.pharmacistName = pharmacistName.trimmed();
    data.dateText = formatDateLong(visit ? visit->date : now);
    for (const PatientMedication& m : patient.medications)
        if (!m.isEmpty()) data.medications << m;
    for (const PatientVisit& v : adviceVisits) {
        // Needed for the card of one visit, whose visit was put in the list above without looking
        // at its note.
        if (v.patientNote.trimmed().isEmpty()) continue;
        QString heading = formatDateShort(v.date);
        if (!v.type.isEmpty()) heading += QStringLiteral(" · ") + v.type;
        data.advice.append({heading, v.patientNote.trimmed()});
    }
    for (const PatientVisit& v : referralVisits) {
        const QString reason = v.referralReason.trimmed();
        data.referrals << formatDateShort(v.date) + QStringLiteral(": ") +
                              (reason.isEmpty() ? QStringLiteral("Hekiminize başvurmanız önerilir.")
                                                : reason);
    }
    // Left unset without a date, which is how the PDF step knows to skip the section.
    if (next)
        data.nextFollowUpText =
            formatDateLong(*next) + QStringLiteral(" tarihinde eczanemize kontrol için bekliyoruz.");
    return data;
}

QByteArray buildPatientReportPdf(const std::optional<PatientVisit>& visit, const Patient& patient,
                                 const QString& pharmacistName, const QString& pharmacyName,
                                 const QList<PatientVisit>& visits) {
    const PatientReportData data =
        buildPatientReportData(visit, patient, pharmacistName, pharmacyName, visits);
    const DilekceFonts fonts = toFonts(loadPdfFontBytesNow());
    PdfPageStyle style;
    style.footerPt = 9;
    PdfFlow flow(fonts, QMarginsF(42, 40, 42, 48), QString(), style);
    flow.setFooterLeft(QString::fromUtf8(kPrivacyLine));
    CardWriter card(flow);
    // One edit block: the layout runs once at its end instead of after every cell.
    flow.cursor().beginEditBlock();

    card.header(data.dateText, data.pharmacyName);
    card.section(QStringLiteral("Hasta Bilgileri"));
    card.keyValues(data.patientRows);
    if (!data.medications.isEmpty()) {
        card.section(QStringLiteral("İlaçlarınız"));
        QList<QStringList> rows;
        // The four values must stay in the order of the four headers below, because grid() matches
        // them by position.
        for (const PatientMedication& m : data.medications)
            rows << QStringList{m.name, m.dose, m.schedule, m.note};
        card.grid({QStringLiteral("İlaç"), QStringLiteral("Doz"),
                   QStringLiteral("Nasıl / ne zaman kullanılır"), QStringLiteral("Not")},
                  rows);
    }
    if (!data.tables.isEmpty()) {
        card.section(QStringLiteral("Ölçüm Geçmişi"));
        for (qsizetype i = 0; i < data.tables.size(); ++i) {
            // The gap goes between tables only; the first one already gets the 3 points that
            // section() left.
            if (i > 0) card.space(8);
            card.grid(data.tables[i].headers, data.tables[i].rows);
        }
    }
    if (!data.advice.isEmpty()) {
        card.section(QStringLiteral("Eczacı Önerileri"));
        for (const auto& [heading, text] : data.advice) {
            // The heading leaves no space after it and the text leaves 6 points, so each heading
            // stays close to its own note and apart from the one before.
            card.paragraph(heading, card.strong());
            card.paragraph(text, card.body(), 6, kBodyLineGap);
        }
    }
    if (!data.referrals.isEmpty()) {
        card.section(QStringLiteral("Hekime Başvurmanız Önerilir"));
        for (const QString& line : data.referrals) card.paragraph(line, card.body(), 0, kBodyLineGap);
    }
    if (data.nextFollowUpText) {
        card.section(QStringLiteral("Sonraki Takip"));
        card.paragraph(*data.nextFollowUpText, flow.text(11, true));
    }
    // Adds to what the last section left: straight after an advice text the box stands 6 + 16 = 22
    // points lower.
    card.space(16);
    card.disclaimer();
    card.space(28);
    card.signatures(data.pharmacistName);
    flow.cursor().endEditBlock();
    return flow.finish(QString());
}

}  // namespace davo
