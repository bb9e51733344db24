/*
 * Turns a library reference into a labelled-field note and back, and supplies the Turkish texts
 * shown for it. toNoteText writes the marker line and then one "label|value" line per filled
 * field; tryParse collects the same labels in a hash and builds the resource from that. Both
 * directions share the label constants and the status labels, so these texts are a storage format
 * as well as display text. The title travels outside the note, which is why tryParse takes it as
 * an argument.
 */
#include "feedback/library_resource.h"

#include <QHash>

#include "kb/note_format.h"

namespace davo {

namespace {

// These labels are the keys inside stored notes. Changing one hides that field in notes already
// saved, and changing kType makes tryParse refuse them altogether.
const QString kType = QStringLiteral("Tür");
const QString kAuthors = QStringLiteral("Yazar / Kurum");
const QString kYear = QStringLiteral("Yıl");
const QString kPublisher = QStringLiteral("Yayıncı");
const QString kAudience = QStringLiteral("Kimin İçin");
const QString kAccess = QStringLiteral("Erişim");
const QString kSummary = QStringLiteral("Özet");
const QString kUrl = QStringLiteral("Bağlantı");
const QString kSource = QStringLiteral("Kaynak");
const QString kSubmittedBy = QStringLiteral("Gönderen");
const QString kRights = QStringLiteral("Hak Beyanı");
const QString kStatus = QStringLiteral("Durum");
const QString kReviewNote = QStringLiteral("Değerlendirme Notu");

// Strips blanks at the end only, so the indentation of a value's later lines survives parsing.
QString withoutTrailingBlanks(const QString& line) {
    qsizetype end = line.size();
    while (end > 0 && line.at(end - 1).isSpace()) --end;
    return line.left(end);
}

}  // namespace

QString librarySubmissionStatusLabel(LibrarySubmissionStatus status) {
    switch (status) {
        case LibrarySubmissionStatus::approved:
            return QStringLiteral("Yayımlandı");
        case LibrarySubmissionStatus::rejected:
            return QStringLiteral("Reddedildi");
        case LibrarySubmissionStatus::pending:
            break;
    }
    return QStringLiteral("Onay bekliyor");
}

std::optional<LibrarySubmissionStatus> tryParseLibrarySubmissionStatus(const QString& text) {
    const QString t = text.trimmed();
    // Compares with the labels themselves, case included, so parsing cannot drift from what
    // toNoteText writes; an empty text matches none.
    for (LibrarySubmissionStatus s : {LibrarySubmissionStatus::pending, LibrarySubmissionStatus::approved,
                                      LibrarySubmissionStatus::rejected})
        if (librarySubmissionStatusLabel(s) == t) return s;
    return std::nullopt;
}

// tryParse accepts a note only when its type is in this list, so dropping or renaming an entry
// makes its saved notes unreadable as resources.
const QStringList& LibraryResource::types() {
    static const QStringList t{QStringLiteral("Kitap"), QStringLiteral("Tez"),
                               QStringLiteral("Kılavuz / Rehber"), QStringLiteral("Makale / Dergi"),
                               QStringLiteral("Proje / Rapor")};
    return t;
}

const QStringList& LibraryResource::accessKinds() {
    static const QStringList a{QStringLiteral("Açık erişim"), QStringLiteral("Üyelik gerekir"),
                               QStringLiteral("Ücretli"), QStringLiteral("Basılı")};
    return a;
}

const QString& LibraryResource::rightsStatement() {
    static const QString s =
        QStringLiteral("Bu eserin hak sahibiyim ya da burada paylaşmak için hak sahibinden izin aldım.");
    return s;
}

QString LibraryResource::displayTitle() const {
    if (!title.trimmed().isEmpty()) return title.trimmed();
    if (!authors.trimmed().isEmpty()) return authors.trimmed();
    return QStringLiteral("Kaynak");
}

QString LibraryResource::subtitle() const {
    QStringList parts;
    for (const QString& p : {authors, year, access})
        if (!p.trimmed().isEmpty()) parts << p.trimmed();
    return parts.join(QStringLiteral(" · "));
}

QString LibraryResource::toNoteText() const {
    const QList<std::pair<QString, QString>> fields{
        {kType, type},
        {kAuthors, authors},
        {kYear, year},
        {kPublisher, publisher},
        {kAudience, audience},
        {kAccess, access},
        {kSummary, summary},
        {kUrl, url},
        {kSource, source},
        {kSubmittedBy, submittedBy},
        {kRights, rights},
        {kStatus, durum ? librarySubmissionStatusLabel(*durum) : QString()},
        {kReviewNote, reviewNote},
    };
    QStringList lines{kLabNoteMarker.toString()};
    for (const auto& [label, raw] : fields) {
        // A later line of a value that held "|" would be read back as a new field. So "a|b" is
        // stored as "a¦b", and parsing does not turn the bar back.
        const QString value = QString(raw).replace(QLatin1Char('|'), QStringLiteral("¦")).trimmed();
        if (!value.isEmpty()) lines << label + QLatin1Char('|') + value;
    }
    return lines.join(QLatin1Char('\n'));
}

std::optional<LibraryResource> LibraryResource::tryParse(const QString& noteText, const QString& title) {
    if (!noteText.startsWith(kLabNoteMarker)) return std::nullopt;
    QHash<QString, QString> values;
    QString current;
    bool haveLabel = false;
    for (const QString& line : noteText.split(QLatin1Char('\n'))) {
        if (line == kLabNoteMarker) continue;
        const qsizetype bar = line.indexOf(QLatin1Char('|'));
        if (bar >= 0) {
            current = line.left(bar).trimmed();
            haveLabel = true;
            // A repeated label overwrites the earlier value, so the last one wins.
            values.insert(current, line.mid(bar + 1).trimmed());
        } else if (!line.trimmed().isEmpty() && haveLabel) {
            // A line without a bar continues the latest label: "Özet|a" followed by a line "b"
            // gives a two-line summary. Blank lines are dropped, as is text before the first
            // label.
            values[current] += QLatin1Char('\n') + withoutTrailingBlanks(line);
        }
    }
    const QString type = values.value(kType);
    // A note without a type line yields an empty text here and is refused too.
    if (!types().contains(type)) return std::nullopt;
    LibraryResource r;
    r.title = title;
    r.type = type;
    r.authors = values.value(kAuthors);
    r.year = values.value(kYear);
    r.publisher = values.value(kPublisher);
    r.summary = values.value(kSummary);
    r.audience = values.value(kAudience);
    r.access = values.value(kAccess);
    r.url = values.value(kUrl);
    r.source = values.value(kSource);
    r.submittedBy = values.value(kSubmittedBy);
    r.rights = values.value(kRights);
    // An absent or unknown status leaves durum unset, which LibraryService files like an approved
    // work.
    r.durum = tryParseLibrarySubmissionStatus(values.value(kStatus));
    r.reviewNote = values.value(kReviewNote);
    return r;
}

}  // namespace davo
