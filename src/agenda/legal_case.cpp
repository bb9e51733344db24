/*
 * Turns a court decision into the text of a labelled note and back, and builds the title it is
 * shown under. Writing and reading meet in the label constants below: toNoteText pairs each field
 * with its label and tryParse looks the field up under the same constant, so a changed label
 * leaves that field of stored notes unread. The title is not part of the text and is handed to
 * tryParse by the caller. Dates leave through formatDate and return through parseDate, where an
 * unreadable one costs the case only its date.
 */
#include "agenda/legal_case.h"

#include <QHash>
#include <QRegularExpression>

#include "kb/note_format.h"
#include "utils/tr_date.h"

namespace davo {

namespace {

const QString kTakeaways = QStringLiteral("Eczacı İçin Sonuç");
// Read by tryParse but not written by toNoteText, so a note with this label gets kTakeaways once
// it is parsed and written again.
const QString kOldTakeaways = QStringLiteral("Eczacılar İçin Çıkarımlar");
const QString kResult = QStringLiteral("Sonuç");
const QString kType = QStringLiteral("Dava Türü");
const QString kCourt = QStringLiteral("Mahkeme / Yargı Mercii");
const QString kCaseNo = QStringLiteral("Esas No");
const QString kDecisionNo = QStringLiteral("Karar No");
const QString kDate = QStringLiteral("Karar Tarihi");
const QString kParties = QStringLiteral("Taraflar");
const QString kSubject = QStringLiteral("Konu / Uyuşmazlık");
const QString kSummary = QStringLiteral("Olay Özeti");
const QString kReasoning = QStringLiteral("Gerekçe ve Hukuki Değerlendirme");
const QString kLegislation = QStringLiteral("İlgili Mevzuat");
const QString kVerdict = QStringLiteral("Hüküm");
const QString kRelevance = QStringLiteral("Alaka");
const QString kSource = QStringLiteral("Kaynak");

}  // namespace

const QStringList& LegalCase::caseCategories() {
    static const QStringList categories{
        QStringLiteral("Ceza Davaları"),
        QStringLiteral("Hukuk ve Tazminat Davaları"),
        QStringLiteral("İdari Davalar (SGK, İl Sağlık Müdürlüğü, TİTCK)"),
        QStringLiteral("Disiplin ve Meslek Etiği"),
        QStringLiteral("Ticari ve İş Hukuku Davaları"),
        QStringLiteral("Tüketici ve Rekabet Davaları"),
    };
    return categories;
}

// A missing decision date goes out as an empty text, which parseDate reads back as none.
QString LegalCase::toNoteText() const {
    return labelledNoteText({
        {kTakeaways, takeaways},
        {kResult, result},
        {kType, caseType},
        {kCourt, court},
        {kCaseNo, caseNo},
        {kDecisionNo, decisionNo},
        {kDate, decisionDate ? formatDate(*decisionDate) : QString()},
        {kParties, parties},
        {kSubject, subject},
        {kSummary, summary},
        {kReasoning, reasoning},
        {kLegislation, legislation},
        {kVerdict, verdict},
        {kRelevance, relevanceLabel},
        {kSource, source},
    });
}

std::optional<LegalCase> LegalCase::tryParse(const QString& noteText, const QString& title) {
    if (noteKindOf(noteText) != NoteKind::labelled) return std::nullopt;
    QHash<QString, QString> values;
    // A label written twice keeps its last value.
    for (const LabelledField& f : parseLabelledFields(noteText)) values.insert(f.label, f.value);
    // These two labels tell a case from other labelled notes. Their presence is enough; the values
    // may be empty.
    if (!values.contains(kType) || !values.contains(kCourt)) return std::nullopt;
    LegalCase c;
    c.title = title;
    // Presence decides, not content: a note with an empty kTakeaways and a filled kOldTakeaways
    // yields empty takeaways.
    c.takeaways = values.contains(kTakeaways) ? values.value(kTakeaways) : values.value(kOldTakeaways);
    c.result = values.value(kResult);
    c.caseType = values.value(kType);
    c.court = values.value(kCourt);
    c.caseNo = values.value(kCaseNo);
    c.decisionNo = values.value(kDecisionNo);
    // A missing label gives an empty text here, and a date such as "31.02.2024" fails the calendar
    // check; both leave the date unset while the case is still accepted.
    c.decisionDate = parseDate(values.value(kDate));
    c.parties = values.value(kParties);
    c.subject = values.value(kSubject);
    c.summary = values.value(kSummary);
    c.reasoning = values.value(kReasoning);
    c.legislation = values.value(kLegislation);
    c.verdict = values.value(kVerdict);
    c.relevanceLabel = values.value(kRelevance);
    c.source = values.value(kSource);
    return c;
}

std::optional<QDate> LegalCase::parseDate(const QString& text) {
    static const QRegularExpression shape(QStringLiteral("^([0-9]{1,2})\\.([0-9]{1,2})\\.([0-9]{4})$"));
    const QRegularExpressionMatch m = shape.match(text.trimmed());
    if (!m.hasMatch()) return std::nullopt;
    // A 31st of February is no date: rolling it into March would file the case under a day the
    // court never sat.
    const QDate date(m.captured(3).toInt(), m.captured(2).toInt(), m.captured(1).toInt());
    if (!date.isValid()) return std::nullopt;
    return date;
}

QString LegalCase::formatDate(const QDate& date) {
    return formatDateShort(date);
}

// Blank fields are skipped, so no separator is left dangling: court "Asliye Ceza", case number
// "2020/5" and no decision number give "Asliye Ceza · E. 2020/5".
QString LegalCase::displayTitle() const {
    if (!title.trimmed().isEmpty()) return title.trimmed();
    QStringList parts;
    if (!court.trimmed().isEmpty()) parts << court.trimmed();
    if (!caseNo.trimmed().isEmpty()) parts << QStringLiteral("E. ") + caseNo.trimmed();
    if (!decisionNo.trimmed().isEmpty()) parts << QStringLiteral("K. ") + decisionNo.trimmed();
    if (!parts.isEmpty()) return parts.join(QStringLiteral(" · "));
    if (!subject.trimmed().isEmpty()) return subject.trimmed();
    return QStringLiteral("Dava kaydı");
}

}  // namespace davo
